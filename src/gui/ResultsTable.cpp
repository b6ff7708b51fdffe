// The table's keys: Tab and Ctrl+Tab out of it, and the selection kept on the current row.
#include "ResultsTable.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

ResultsTable::ResultsTable(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab leaves the table: its cells are walked with the arrows.
    setTabKeyNavigation(false);
}

void ResultsTable::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab too, rather than walking the cells.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (event->modifiers() & Qt::ControlModifier)) {
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QTableView::keyPressEvent(event);
    // Ctrl+Space toggles the current row on purpose.
    if (event->key() != Qt::Key_Space)
        SelectCurrentRow();
}

void ResultsTable::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // A click selects as it lands.
    if (event->reason() != Qt::MouseFocusReason)
        SelectCurrentRow();
}

void ResultsTable::SelectCurrentRow()
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && !selectionModel()->isRowSelected(current.row(), QModelIndex()))
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
