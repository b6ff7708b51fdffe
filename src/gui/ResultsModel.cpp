// The results' cells, header and sort: every figure is calc's, the model only words it.
#include "ResultsModel.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "calc/solver/Decimal.h"

namespace {

QString Fixed(double value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("—");
    return QString::number(value, 'f', decimals);
}

}  // namespace

ResultsModel::ResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultsModel::Reset(std::shared_ptr<const cli::SearchQuery> search)
{
    beginResetModel();
    m_search = std::move(search);
    m_rows.clear();
    m_rows.shrink_to_fit();
    endResetModel();
}

void ResultsModel::Append(const std::vector<calc::PairRow>& rows)
{
    if (rows.empty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    endInsertRows();
}

int ResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ResultsModel::Text(const calc::PairRow& row, int column) const
{
    const calc::Query& q = m_search->query;
    switch (column) {
    case R1:
        return QString::fromStdString(calc::ResistanceText(q.r1.values[row.r1]));
    case R2:
        return QString::fromStdString(calc::ResistanceText(q.r2.values[row.r2]));
    case Vout:
        return Fixed(row.vout, 4);
    case VoutMin:
        return Fixed(row.voutMin, 4);
    case VoutMax:
        return Fixed(row.voutMax, 4);
    case Total:
        return QString::fromStdString(calc::TotalText(q, row));
    default:
        break;
    }
    const calc::RowFigures f = calc::FiguresOf(q, row);
    switch (column) {
    case ErrorMillivolts:
        return Fixed(f.errorMillivolts, 2);
    case ErrorPercent:
        return Fixed(f.errorPercent, 3);
    case Span:
        return Fixed(f.spanMillivolts, 1);
    case Current:
        return Fixed(f.currentMicroamperes, 2);
    default:
        return {};
    }
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_search || index.row() >= static_cast<int>(m_rows.size()))
        return {};
    const calc::PairRow& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return Text(row, index.column());
    case Qt::ToolTipRole:
        if (index.column() == R1)
            return tr("%1 Ω").arg(QString::fromStdString(calc::OhmsText(m_search->query.r1.values[row.r1])));
        if (index.column() == R2)
            return tr("%1 Ω").arg(QString::fromStdString(calc::OhmsText(m_search->query.r2.values[row.r2])));
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case R1: return tr("R1");
    case R2: return tr("R2");
    case Vout: return tr("输出电压 (V)");
    case VoutMin: return tr("最低 (V)");
    case VoutMax: return tr("最高 (V)");
    case ErrorMillivolts: return tr("误差 (mV)");
    case ErrorPercent: return tr("误差 (%)");
    case Span: return tr("跨度 (mV)");
    case Total: return tr("R1 + R2 (Ω)");
    case Current: return tr("电流 (µA)");
    default: return {};
    }
}

void ResultsModel::sort(int column, Qt::SortOrder order)
{
    if (!m_search || m_rows.empty() || column < 0 || column >= ColumnCount)
        return;
    const calc::Query& q = m_search->query;
    // One key a row, then a stable sort of (key, place): the rows move once.
    struct Keyed {
        double key;
        std::uint32_t place;
    };
    std::vector<Keyed> keyed(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const calc::PairRow& row = m_rows[i];
        double key = 0;
        switch (column) {
        case R1: key = row.r1; break;  // the value lists ascend
        case R2: key = row.r2; break;
        case Vout: key = row.vout; break;
        case VoutMin: key = row.voutMin; break;
        case VoutMax: key = row.voutMax; break;
        case ErrorMillivolts:
        case ErrorPercent: key = std::fabs(calc::ExpandRow(q, row).error); break;
        case Span: key = calc::FiguresOf(q, row).spanMillivolts; break;
        case Total: key = calc::FiguresOf(q, row).totalOhms; break;
        case Current: key = calc::ExpandRow(q, row).current; break;
        default: break;
        }
        keyed[i] = {key, static_cast<std::uint32_t>(i)};
    }
    // Totals are compared exactly when their nearest doubles tie.
    const auto exactTotal = [&](const Keyed& a, const Keyed& b) {
        const calc::PairRow& x = m_rows[a.place];
        const calc::PairRow& y = m_rows[b.place];
        return calc::CompareSums(q.r1.values[x.r1].ohms, q.r2.values[x.r2].ohms, q.r1.values[y.r1].ohms,
                                 q.r2.values[y.r2].ohms);
    };
    const bool ascending = order == Qt::AscendingOrder;
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.key != b.key)
            return ascending ? a.key < b.key : a.key > b.key;
        if (column != Total)
            return false;
        const auto c = exactTotal(a, b);
        return ascending ? c < 0 : c > 0;
    });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<calc::PairRow> sorted(m_rows.size());
    std::vector<int> newPlace(m_rows.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        sorted[i] = m_rows[keyed[i].place];
        newPlace[keyed[i].place] = static_cast<int>(i);
    }
    m_rows.swap(sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newPlace[static_cast<std::size_t>(index.row())], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
