// The About dialog: its controls as designed, their start state and its handlers.
#include "Unit3.h"

#include "Pictures.h"
#include "vcl/Application.h"
#include "vcl/Color.h"
#include "vcl/Font.h"
#include "vcl/Shell.h"

#include "dividra/Version.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

TForm3* Form3 = nullptr;

namespace {

// Rows of one fixed height, whatever the font would ask for.
class FixedRowHeight : public QStyledItemDelegate {
public:
    FixedRowHeight(int height, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_height);
        return size;
    }

private:
    int m_height;
};

QPushButton* MakeButton(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    // The dialog has no default button: Enter presses only the focused one.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TForm3::TForm3(QWidget* parent)
    : QDialog(parent)
{
    // A fixed dialog frame with a close box and nothing else in the title bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildControls();
    FormCreate();
}

void TForm3::BuildControls()
{
    vcl::UseDesignColours(this);
    setWindowTitle(QStringLiteral("关于"));
    setWindowIcon(ProgramIconSet());
    vcl::SetFont(this, QStringLiteral("MS Sans Serif"), 8);

    Image1 = new QLabel(this);
    Image1->setGeometry(12, 12, 32, 32);
    Image1->setPixmap(ProgramIcon(32));

    Label1 = new QLabel(QStringLiteral("Dividra  v" DIVIDRA_VERSION_SHORT), this);
    Label1->move(56, 12);
    Label2 = new QLabel(QStringLiteral("tavi  2007"), this);
    Label2->move(56, 32);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(12, 56, 205, 137);
    Memo1->setPlainText(QStringLiteral(
        "这是一个帮助电源设计者快速计算反馈电阻的阻值的小工具，它只关注输出的反馈。有些电路不适合，请不要盲目使用。\n"
        "该工具计算出的电阻均是标准的电阻值。"));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true); // Tab walks the dialog as in any other field

    ListBox1 = new QListWidget(this);
    ListBox1->setGeometry(12, 56, 205, 137);
    // The history, oldest first: dated facts, so written as text, not from the version.
    ListBox1->addItems({
        QStringLiteral("  v1.0                         2007.11.9"),
        QStringLiteral("  v1.2                         2007.11.13"),
        QStringLiteral("  最后更新                2007.11.16"),
    });
    ListBox1->setItemDelegate(new FixedRowHeight(14, ListBox1));
    // The blanks of the items were meant to line up in a fixed-pitch font.
    QFont listFont = ListBox1->font();
    listFont.setFixedPitch(true);
    ListBox1->setFont(listFont);

    Button2 = MakeButton(this, QStringLiteral("版本历史"), QRect(16, 202, 75, 25));
    Button1 = MakeButton(this, QStringLiteral("确定"), QRect(144, 202, 75, 25));
    BitBtn1 = MakeButton(this, QStringLiteral("Q我"), QRect(16, 232, 75, 25));
    BitBtn1->setIcon(QIcon(MessengerPicture()));
    BitBtn1->setIconSize(QSize(20, 20));
    BitBtn2 = MakeButton(this, QStringLiteral("最新"), QRect(144, 232, 75, 25));
    BitBtn2->setIcon(QIcon(BrowserPicture()));
    BitBtn2->setIconSize(QSize(20, 20));

    // The two text areas have no caption of their own for a screen reader:
    // each is named by the button caption that brings it.
    Memo1->setAccessibleName(QStringLiteral("说明"));
    ListBox1->setAccessibleName(QStringLiteral("版本历史"));

    setTabOrder(Button1, ListBox1);
    setTabOrder(ListBox1, Memo1);
    setTabOrder(Memo1, Button2);
    setTabOrder(Button2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    Button1->setFocus();

    connect(Button1, &QPushButton::clicked, this, [this] { vcl::Guard([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { vcl::Guard([this] { Button2Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { vcl::Guard([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { vcl::Guard([this] { BitBtn2Click(); }); });
}

void TForm3::FormCreate()
{
    // An explicit position also keeps Qt from centring the dialog when shown,
    // so it reopens wherever the user last left it.
    move(450, 190);
    setFixedSize(230, 268);
    vcl::SetColor(this, vcl::clFormFace);

    vcl::SetColor(ListBox1, vcl::clFormFace);
    ListBox1->setGeometry(12, 56, 205, 137);
    vcl::SetColor(Memo1, vcl::clFormFace);
    Memo1->setGeometry(12, 56, 205, 137);

    ListBox1->hide();
    Memo1->show();

    Button2->setText(QStringLiteral("版本历史"));

    vcl::SetFont(Label1, QStringLiteral("Palatino Linotype"), 11);
    vcl::SetFont(Label2, QStringLiteral("Palatino Linotype"), 8);
    vcl::SetFont(Button1, QStringLiteral("宋体"), 10);
    vcl::SetFont(Button2, QStringLiteral("宋体"), 10);
    vcl::SetFont(ListBox1, QStringLiteral("Times New Roman"), 8);
    vcl::SetFont(Memo1, QStringLiteral("Palatino Linotype"), 9);
    // Labels size themselves to their text in the new font.
    Label1->adjustSize();
    Label2->adjustSize();
}

void TForm3::Button1Click()
{
    close(); // while shown modally this ends the showing and hides the dialog
}

void TForm3::Button2Click()
{
    if (Button2->text() == QStringLiteral("版本历史")) {
        Memo1->hide();
        ListBox1->show();
        Button2->setText(QStringLiteral("说明"));
    } else {
        ListBox1->hide();
        Memo1->show();
        Button2->setText(QStringLiteral("版本历史"));
    }
}

void TForm3::BitBtn1Click()
{
    vcl::ShellExecute(this, QStringLiteral("open"), QStringLiteral("iexplore"),
                      QStringLiteral("tencent://Message/?menu=yes&exe=&uin=") + QLatin1String(AuthorMessengerAccount),
                      QString(), vcl::SW_SHOWNORMAL);
}

void TForm3::BitBtn2Click()
{
    vcl::ShellExecute(this, QStringLiteral("open"), QStringLiteral("explorer"),
                      QLatin1String(NewestVersionPage), QString(), vcl::SW_SHOWNORMAL);
}

void TForm3::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // There is no cancel button, so Escape leaves the dialog open.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Nor a default button: Enter presses the focused button, if any.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
