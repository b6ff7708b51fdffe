// A group of the solver form whose title folds its rows away and back.
#pragma once

#include <QWidget>

class QGroupBox;
class QToolButton;

class FoldingGroup : public QWidget {
    Q_OBJECT

public:
    // key: the group's name in the kept settings ("output", "r1" ...); title: what its heading says.
    FoldingGroup(const QString& key, const QString& title, QWidget* parent = nullptr);

    // The frame that holds the group's rows.
    QGroupBox* Body() const { return m_body; }
    QToolButton* Heading() const { return m_heading; }
    QString Key() const { return m_key; }
    QString Title() const { return m_title; }
    void SetTitle(const QString& title);
    bool Folded() const { return m_folded; }
    void SetFolded(bool folded);

signals:
    void FoldedChanged(bool folded);

private:
    void ShowState();

    QString m_key;
    QString m_title;
    bool m_folded = false;
    QToolButton* m_heading;
    QGroupBox* m_body;
};
