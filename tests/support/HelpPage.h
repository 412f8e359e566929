// Which help page a window's Help button opens, read from the help window it shows.
#pragma once

#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include "platform/Help.h"

// The help page that a window's Help button opens (its file name), or empty when none opened.
inline QString HelpPageOpenedBy(QWidget *window)
{
    HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdHelp")), Qt::LeftButton);
    QWidget *help = HelpSeam::helpWindow();
    auto *browser = help ? help->findChild<QTextBrowser *>(QStringLiteral("txtHelp")) : nullptr;
    const QString page = browser ? QFileInfo(browser->source().toLocalFile()).fileName() : QString();
    OpenHtmlHelp(HH_CLOSE_ALL, 0);
    HelpSeam::setHelpFolder(QString());
    return page;
}
