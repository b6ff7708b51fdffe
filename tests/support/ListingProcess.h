// The start-up of a helper process that runs a full 1% listing in the real main window.
#pragma once

#include "Listings.h"
#include "Unit1.h"
#include "Unit3.h"
#include "vcl/Application.h"

#include "dividra/Version.h"

#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTimer>

#include <cstdio>

namespace dividra_test {

// Without a display named, the helper draws off screen; call before the application is made.
inline void UseOffscreenUnlessNamed()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The program's start-up, with error boxes printed to stderr and counted in errors, and
// the listing of every pair started once the event loop runs, as a click would start it.
inline void StartEveryPairListing(vcl::TApplication& app, int& errors)
{
    app.SetErrorBox([&errors](const QString&, const QString& text) {
        std::fprintf(stderr, "error box: %s\n", text.toUtf8().constData());
        ++errors;
    });
    app.Initialize();
    app.SetTitle(QStringLiteral(DIVIDRA_TITLE));
    app.CreateForm(Form1);
    app.CreateForm(Form3);

    QTimer::singleShot(0, Form1, [] {
        Form1->RadioButton1->setChecked(true);
        Form1->RadioButton4->setChecked(true);
        SetSearchFields(Form1, kEveryPair);
        Form1->Button1->click();
    });
}

// The forms go before the application does.
inline void DeleteForms()
{
    delete Form3;
    Form3 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

} // namespace dividra_test
