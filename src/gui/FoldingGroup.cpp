// The heading of a folding group: an arrow and the title; a click or Space folds or unfolds it.
#include "FoldingGroup.h"

#include <QGroupBox>
#include <QToolButton>
#include <QVBoxLayout>

FoldingGroup::FoldingGroup(const QString& key, const QString& title, QWidget* parent)
    : QWidget(parent), m_key(key), m_title(title)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_heading = new QToolButton(this);
    m_heading->setObjectName(QStringLiteral("fold-") + key);
    m_heading->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_heading->setAutoRaise(true);
    // Tab reaches the heading like a field: a folded group is still one stop away.
    m_heading->setFocusPolicy(Qt::StrongFocus);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    layout->addWidget(m_heading);
    m_body = new QGroupBox(this);
    layout->addWidget(m_body);
    connect(m_heading, &QToolButton::clicked, this, [this] { SetFolded(!m_folded); });
    ShowState();
}

void FoldingGroup::SetTitle(const QString& title)
{
    m_title = title;
    ShowState();
}

void FoldingGroup::SetFolded(bool folded)
{
    if (folded == m_folded)
        return;
    m_folded = folded;
    ShowState();
    emit FoldedChanged(m_folded);
}

void FoldingGroup::ShowState()
{
    m_heading->setArrowType(m_folded ? Qt::RightArrow : Qt::DownArrow);
    m_heading->setText(m_title);
    m_heading->setAccessibleName(m_folded ? tr("%1（已折叠）").arg(m_title) : tr("%1（已展开）").arg(m_title));
    m_heading->setToolTip(m_folded ? tr("展开") : tr("折叠"));
    m_body->setVisible(!m_folded);
}
