// The About dialog: name, version, author, a description that swaps for the version history, two links.
#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// Built-in link settings. The messenger link ends in this account number;
// the newest-version button opens this page.
inline constexpr char AuthorMessengerAccount[] = "10000";
inline constexpr char NewestVersionPage[] = "https://dividra.example.org/newest";

class TForm3 : public QDialog {
public:
    explicit TForm3(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QPlainTextEdit* Memo1;
    QListWidget* ListBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
};

extern TForm3* Form3;
