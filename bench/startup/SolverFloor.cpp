// The floor of the solver window's start-up: a plain QMainWindow of its size with the same kinds of controls and texts, written straightforwardly.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QGroupBox* Group(const QString& title, int fields, int combos, int checks)
{
    auto* box = new QGroupBox(title);
    auto* form = new QFormLayout(box);
    for (int i = 0; i < checks; ++i)
        form->addRow(new QCheckBox(QStringLiteral("与 R1 相同")));
    for (int i = 0; i < combos; ++i) {
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("E3"), QStringLiteral("E6"), QStringLiteral("E12"), QStringLiteral("E24"),
                         QStringLiteral("E48"), QStringLiteral("E96"), QStringLiteral("E192"), QStringLiteral("E96+E24"),
                         QStringLiteral("自备数值")});
        form->addRow(QStringLiteral("系列"), combo);
    }
    for (int i = 0; i < fields; ++i) {
        auto* field = new QLineEdit;
        field->setPlaceholderText(QStringLiteral("例如 3.3"));
        auto* row = new QHBoxLayout;
        row->addWidget(field, 1);
        if (i == 0)
            row->addWidget(new QToolButton);
        form->addRow(QStringLiteral("输出电压 (V)"), row);
    }
    return box;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("文件(&F)"))->addAction(QStringLiteral("导出(&E)…"));
    window.menuBar()->addMenu(QStringLiteral("编辑(&E)"))->addAction(QStringLiteral("复制所选行(&C)"));

    auto* form = new QWidget;
    auto* formLayout = new QVBoxLayout(form);
    formLayout->addWidget(Group(QStringLiteral("输出"), 3, 1, 0));
    formLayout->addWidget(Group(QStringLiteral("基准与反馈"), 6, 2, 0));
    formLayout->addWidget(Group(QStringLiteral("R1"), 5, 1, 0));
    formLayout->addWidget(Group(QStringLiteral("R2"), 5, 1, 1));
    formLayout->addWidget(Group(QStringLiteral("限制与排序"), 3, 1, 1));
    formLayout->addWidget(new QLabel);
    auto* scroll = new QScrollArea;
    scroll->setWidget(form);
    scroll->setWidgetResizable(true);

    auto* model = new QStandardItemModel(0, 10, &window);
    model->setHorizontalHeaderLabels({QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("输出电压 (V)"),
                                      QStringLiteral("最低 (V)"), QStringLiteral("最高 (V)"), QStringLiteral("误差 (mV)"),
                                      QStringLiteral("误差 (%)"), QStringLiteral("跨度 (mV)"), QStringLiteral("R1 + R2 (Ω)"),
                                      QStringLiteral("电流 (µA)")});
    auto* table = new QTableView;
    table->setModel(model);
    table->verticalHeader()->hide();

    auto* splitter = new QSplitter;
    splitter->addWidget(scroll);
    splitter->addWidget(table);
    splitter->addWidget(new QTextBrowser);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QPushButton(QStringLiteral("计算")));
    controls->addWidget(new QPushButton(QStringLiteral("停止")));
    controls->addWidget(new QProgressBar, 1);
    controls->addWidget(new QLabel(QStringLiteral("0 个组合")));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(splitter, 1);
    layout->addLayout(controls);
    window.setCentralWidget(central);
    window.statusBar()->addWidget(new QLabel, 1);
    window.setWindowTitle(QStringLiteral("Dividra 求解器"));
    window.resize(1180, 680);
    window.show();
    return app.exec();
}
