// The solver window's table of pairs as the keyboard walks it: Tab leaves it, and the current row is a selected one.
#pragma once

#include <QTableView>

class ResultsTable : public QTableView {
    Q_OBJECT

public:
    explicit ResultsTable(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // A row that the keyboard made current without selecting it (Ctrl+arrow, the focus coming
    // in) becomes the selection: the pane shows the current row and Ctrl+C copies the selected.
    void SelectCurrentRow();
};
