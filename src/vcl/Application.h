// The application object: title, forms, the event loop and the error box.
#pragma once

#include <QApplication>
#include <QString>

#include "vcl/Resources.h"

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class QFontMetrics;
class QMessageBox;
class QWidget;

namespace vcl {

class TApplication : public QApplication {
public:
    // Shows what an error box would show: its caption and its text.
    using ErrorBox = std::function<void(const QString& caption, const QString& text)>;

    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();
    void SetTitle(const QString& title);
    QString Title() const { return m_title; }

    // Creates a form; the first one created becomes the main window.
    template <class TForm>
    void CreateForm(TForm*& form)
    {
        form = new TForm();
        if (!m_mainForm)
            m_mainForm = form;
    }
    QWidget* MainForm() const { return m_mainForm; }

    // Creates a form once the main window's first frame is shown, so that the
    // window does not wait for it; any input that comes earlier is served only
    // after the form exists, so nothing can reach it before. Call before Run().
    template <class TForm>
    void CreateFormAfterFirstFrame(TForm*& form)
    {
        m_afterFirstFrame.push_back([&form] { form = new TForm(); });
    }
    void CreateFormsAfterFirstFrame();

    // Shows the main window and serves events until it is closed.
    int Run();

    // The error box: a modal box with the stop icon and an OK button,
    // captioned with the title. Tests replace it to read what it would show.
    // A failed allocation (std::bad_alloc) that the caller caught where Qt's
    // state is known reads "Out of memory". When the box itself cannot be
    // built for want of memory the program ends (EndOutOfMemory).
    void ShowException(const std::exception& error) noexcept;
    // For an error that escaped a handler, Qt's event loop or the start-up:
    // a failed allocation among them may have unwound through Qt, which is
    // not safe against that, so it ends the program (EndOutOfMemory);
    // anything else is shown as above.
    void ShowException(std::exception_ptr error) noexcept;
    void SetErrorBox(ErrorBox box) { m_errorBox = std::move(box); }

    // The message as the box shows it: a full stop is added when the last
    // character sorts after ".".
    static QString ErrorBoxText(const QString& message);

    // The text with every character that would not show as itself written
    // out: a NUL as \0; other control characters, the marks that turn the
    // direction of the text (U+200F, U+202E ...) and the other invisible
    // format characters as \uXXXX (\UXXXXXXXX beyond U+FFFF).
    static QString VisibleText(const QString& text);

    // The error box for a text, as ShowException shows it: in the windows'
    // own proportional font, as plain text with its invisible characters
    // written out, shortened to fit the screen.
    std::unique_ptr<QMessageBox> MakeErrorBox(const QString& text) const;
    // A text too wide for maxWidth loses the middle of its quoted part (the
    // value that the message names) to an ellipsis "…", or else the middle
    // of the whole text, so that what it says around the value stays whole.
    static QString ShortenedToWidth(const QString& text, const QFontMetrics& metrics, int maxWidth);

    // Nothing that a handler raises may unwind through Qt's dispatch.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void ShowMessage(const QString& message) noexcept;

    QString m_title;
    QWidget* m_mainForm = nullptr;
    std::vector<std::function<void()>> m_afterFirstFrame;
    ErrorBox m_errorBox;
};

// The one application object, set while it exists.
extern TApplication* Application;

// Runs an event handler; whatever it raises ends up in the error box, a
// failed allocation ends the program (see ShowException).
template <class Handler>
void Guard(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::bad_alloc&) {
        EndOutOfMemory();
    } catch (...) {
        if (Application)
            Application->ShowException(std::current_exception());
    }
}

} // namespace vcl
