// The application object and its error box.
#include "vcl/Application.h"

#include "vcl/Display.h"
#include "vcl/Font.h"
#include "vcl/Resources.h"
#include "vcl/Signals.h"
#include "vcl/Style.h"

#include "rtl/Exceptions.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <new>

namespace vcl {

TApplication* Application = nullptr;

namespace {
// Attributes that must be set before the application object exists.
int& BeforeConstruction(int& argc)
{
    // The windows are laid out in pixels as designed: keep a point a point
    // of a 96 dpi desktop, whatever the screen reports.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    ReturnLargeBlocksWhenFreed();
    EndFaultsOfExhaustedMemory();
    EndIfQtCannotStartItsThreads();
    WatchPlatformStart();
    return argc;
}
} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(BeforeConstruction(argc), argv)
{
    EndPlatformStartWatch();
    Application = this;
    // The X11 window class (the launcher entry's StartupWMClass) and the Wayland
    // application id, by which a desktop finds the launcher entry
    // packaging/org.example.dividra.desktop for the window.
    setApplicationName(QStringLiteral("dividra"));
    setDesktopFileName(QStringLiteral("org.example.dividra"));
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    InstallFonts();
    setStyle(new TWindowsStyle());
}

void TApplication::SetTitle(const QString& title)
{
    m_title = title;
}

namespace {
// Ends the event loop once the main window has been closed, whatever other
// window (the hidden About dialog, say) still exists.
class MainFormWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && event->isAccepted())
            QCoreApplication::quit();
        return QObject::eventFilter(watched, event);
    }
};
// Sees every event of the application until the forms that wait for the
// main window's first frame exist: they are created at the next turn of the
// loop after that frame, or at once when an input event comes first.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(TApplication* app, QWidget* mainForm)
        : m_app(app)
        , m_mainForm(mainForm)
    {
        app->installEventFilter(this);
    }
    ~FirstFrameWatch() override { m_app->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_done)
            return false;
        if (event->isInputEvent() || event->type() == QEvent::InputMethod) {
            Create();
        } else if (event->type() == QEvent::Paint && watched == m_mainForm && !m_posted) {
            m_posted = true;
            QMetaObject::invokeMethod(this, [this] { Create(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Create()
    {
        if (m_done)
            return;
        m_done = true;
        m_app->removeEventFilter(this);
        m_app->CreateFormsAfterFirstFrame();
    }

    TApplication* m_app;
    QWidget* m_mainForm;
    bool m_posted = false;
    bool m_done = false;
};
} // namespace

void TApplication::CreateFormsAfterFirstFrame()
{
    std::vector<std::function<void()>> creators;
    creators.swap(m_afterFirstFrame);
    for (const auto& create : creators) {
        try {
            create();
        } catch (...) {
            ShowException(std::current_exception());
        }
    }
}

int TApplication::Run()
{
    if (!m_mainForm)
        return 0;
    setQuitOnLastWindowClosed(false);
    MainFormWatch watch;
    m_mainForm->installEventFilter(&watch);
    // The watch sees every event while it lives; it is only there while forms
    // wait for the first frame, and that ends before any input can start work.
    std::optional<FirstFrameWatch> firstFrame;
    if (!m_afterFirstFrame.empty())
        firstFrame.emplace(this, m_mainForm);
    const TCloseOnSignals closeOnSignals(m_mainForm);
    try {
        m_mainForm->show();
        exec();
    } catch (...) {
        ShowException(std::current_exception());
    }
    m_mainForm->removeEventFilter(&watch);
    return 0;
}

QString TApplication::ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void TApplication::ShowException(const std::exception& error) noexcept
{
    try {
        if (dynamic_cast<const std::bad_alloc*>(&error))
            ShowMessage(QStringLiteral("Out of memory"));
        else if (const auto* ours = dynamic_cast<const rtl::Exception*>(&error))
            // Whole, a NUL of a pasted value included: what() would end there.
            ShowMessage(QString::fromUtf8(ours->Message().data(), qsizetype(ours->Message().size())));
        else
            ShowMessage(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowMessage(QString());
    }
}

std::unique_ptr<QMessageBox> TApplication::MakeErrorBox(const QString& text) const
{
    QWidget* owner = activeWindow();
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, m_title, QString(), QMessageBox::Ok, owner);
    const QFont font = MakeFont(kWindowFontName, kWindowFontPoints);
    box->setFont(font);
    // Room for the icon, the margins and the frame beside the text.
    const QScreen* screen = owner ? owner->screen() : primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 640;
    const int maxTextWidth = std::max(200, std::min(640, screenWidth - 160));
    // A pasted value may hold anything: it is shown as it is, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(ShortenedToWidth(VisibleText(text), QFontMetrics(font), maxTextWidth));
    return box;
}

QString TApplication::VisibleText(const QString& text)
{
    QString visible;
    visible.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const char32_t c = width == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const QChar::Category category = QChar::category(c);
        const bool hidden = category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
        if (c == 0)
            visible += QLatin1StringView("\\0");
        else if (!hidden)
            visible += QStringView(text).sliced(i, width);
        else if (c <= 0xFFFF)
            visible += QLatin1StringView("\\u") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
        else
            visible += QLatin1StringView("\\U") + QString::number(uint(c), 16).toUpper().rightJustified(8, u'0');
        i += width - 1;
    }
    return visible;
}

QString TApplication::ShortenedToWidth(const QString& text, const QFontMetrics& metrics, int maxWidth)
{
    if (metrics.horizontalAdvance(text) <= maxWidth)
        return text;
    const qsizetype open = text.indexOf(QLatin1Char('\''));
    const qsizetype close = text.lastIndexOf(QLatin1Char('\''));
    if (open >= 0 && close > open) {
        const QString before = text.left(open + 1);
        const QString after = text.mid(close);
        const int room = maxWidth - metrics.horizontalAdvance(before + after);
        if (room >= metrics.horizontalAdvance(QStringLiteral("0000…0000")))
            return before + metrics.elidedText(text.mid(open + 1, close - open - 1), Qt::ElideMiddle, room) + after;
    }
    return metrics.elidedText(text, Qt::ElideMiddle, maxWidth);
}

void TApplication::ShowMessage(const QString& message) noexcept
{
    // Showing an error must not raise one. With the memory used up the box
    // itself may fail half built, inside Qt: that ends the program.
    try {
        const QString text = ErrorBoxText(message);
        if (m_errorBox) {
            m_errorBox(m_title, text);
            return;
        }
        MakeErrorBox(text)->exec();
    } catch (const std::bad_alloc&) {
        EndOutOfMemory();
    } catch (...) {
        std::fputs("dividra: an error could not be shown\n", stderr);
    }
}

void TApplication::ShowException(std::exception_ptr error) noexcept
{
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        EndOutOfMemory();
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        // An error of no known kind is shown with an empty message.
        ShowMessage(QString());
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        EndOutOfMemory();
    } catch (...) {
        ShowException(std::current_exception());
        return true;
    }
}

} // namespace vcl
