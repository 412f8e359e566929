// Splash window of start-up: a borderless blue window with one yellow line of text.
#include "shell/SplashWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::blue);
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    lblMessage = new QLabel(
        QStringLiteral("Please wait while this program retrieves the AC Power Source configuration..."), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    lblMessage->setFont(font);
    lblMessage->setStyleSheet(QStringLiteral("color: yellow;"));
    layout->addWidget(lblMessage);
    resize(420, 140);
}

void SplashWindow::ShowNow()
{
    // 100 twips from the left and the top of the screen.
    move(7, 7);
    show();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
