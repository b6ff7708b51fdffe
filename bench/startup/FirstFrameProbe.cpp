// Linked into a program to time its start: at the first frame of its first window it prints the clock and quits.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Sees every event of the application; the first paint of a window is the
// first frame. The clock is read once that paint and its flush to the screen
// are done, at the next turn of the event loop, ahead of anything else that
// was waiting for that turn.
class FirstFrameWatch : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            m_seen = true;
            QCoreApplication::postEvent(this, new QEvent(kFrameShown), Qt::HighEventPriority);
        }
        return false;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != kFrameShown)
            return QObject::event(event);
        std::printf("first-frame-ns %lld\n", MonotonicNs());
        std::fflush(stdout);
        QCoreApplication::quit();
        return true;
    }

private:
    static constexpr QEvent::Type kFrameShown = QEvent::Type(QEvent::User + 1);
    bool m_seen = false;
};

void InstallFirstFrameWatch()
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new FirstFrameWatch(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstFrameWatch)
