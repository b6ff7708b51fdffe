// Writes PNG pictures of the main window in both modes and of the About dialog.
#include "Listings.h"
#include "ServeUntil.h"
#include "Unit1.h"
#include "Unit3.h"
#include "vcl/Application.h"

#include "dividra/Version.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

namespace {

bool Save(QWidget* w, const QString& dir, const char* name)
{
    const QString path = QDir(dir).filePath(QString::fromLatin1(name));
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

void ServeUntilIdle(TForm1* form)
{
    dividra_test::ServeUntil([form] { return dividra_test::ListingDone(form); }, 10000);
    form->Memo1->Flush();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    vcl::TApplication app(argc, argv);
    app.Initialize();
    app.SetTitle(QStringLiteral(DIVIDRA_TITLE));
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);

    app.CreateForm(Form1);
    app.CreateForm(Form3);
    Form1->show();

    // The forward mode after a compute of 3K over 1K at 1.25 V.
    Form1->Edit1->setText("3K");
    Form1->Edit2->setText("1K");
    Form1->Edit4->setText("1.25");
    Form1->Edit6->setText("1.2");
    Form1->Edit7->setText("1.3");
    Form1->ComboBox1->setCurrentIndex(0);
    Form1->ComboBox2->setCurrentIndex(1);
    Form1->Button1Click();
    QCoreApplication::processEvents();
    bool ok = Save(Form1, dir, "forward.png");

    // The search mode with the pairs for 4.4 to 5.7 V.
    Form1->RadioButton1->setChecked(true);
    dividra_test::SetSearchFields(Form1, dividra_test::kSixteenPairs);
    Form1->Button1Click();
    ServeUntilIdle(Form1);
    ok = Save(Form1, dir, "search.png") && ok;

    Form3->show();
    QCoreApplication::processEvents();
    ok = Save(Form3, dir, "about.png") && ok;
    Form3->hide();

    delete Form3;
    delete Form1;
    return ok ? 0 : 1;
}
