// The floor of the start-up figure: a bare Qt window of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(622, 266);
    window.show();
    return app.exec();
}
