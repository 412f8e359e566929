// Reading a written .docx report back in a test: unzips it and gives each bookmark's text and
// formatting, the page-1 header and footer with their fields, and the pictures with their sizes.
// Also makes small templates from body XML, and converts a report to PDF text with LibreOffice.
//
// Texts use the word processor's plain-text conventions: a tab is "\t", a line break "\v",
// the end of a paragraph "\r", and a field shows as its code in braces ("{PAGE}").
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class DocxReader {
public:
    struct Picture {
        QString bookmark;     // innermost bookmark around it, empty when none
        QString media;        // package entry of the picture
        qint64 widthEmu = 0;  // size on the page, English metric units (360 per 1/100 mm)
        qint64 heightEmu = 0;
        bool inLine = false;  // placed in line with the text
        QImage image;         // the picture as stored
    };

    // Reads the report at path; false (see errorText) when it is not a readable package.
    bool open(const QString &path);
    QString errorText() const { return m_error; }

    QStringList entryNames() const;
    QByteArray entry(const QString &name) const;

    // Bookmark names of the body, as written.
    QStringList bookmarks() const { return m_bookmarkOrder; }
    bool hasBookmark(const QString &name) const { return m_bookmarkText.contains(name); }
    // The text between the bookmark's start and end (exact name); a null text when missing.
    QString bookmarkText(const QString &name) const { return m_bookmarkText.value(name); }
    // True when every text run inside the bookmark carries the run property ("w:b", "w:i").
    bool bookmarkRunsHave(const QString &name, const QString &property) const;

    QString bodyText() const { return m_bodyText; }
    // The whole text of the header (footer) that page 1 shows; a null text when it has none.
    QString pageOneHeaderText() const { return m_headerText; }
    QString pageOneFooterText() const { return m_footerText; }
    // The text of any part ("word/header2.xml").
    QString partText(const QString &partName) const;

    QList<Picture> pictures() const { return m_pictures; }

    // The body's tables in document order (an inner table after the one holding it): each a
    // list of rows, each row the texts of its cells (runs joined, paragraphs by "\r").
    using Table = QList<QStringList>;
    QList<Table> tables() const;

private:
    struct Walk;
    QString ReadPart(const QString &partName, Walk *walk) const;
    QString PageOnePart(bool footer) const;

    QString m_error;
    QHash<QString, QByteArray> m_entries;
    QStringList m_order;
    QString m_main;
    QStringList m_bookmarkOrder;
    QHash<QString, QString> m_bookmarkText;
    QHash<QString, QList<QSet<QString>>> m_bookmarkRuns;
    QString m_bodyText;
    QString m_headerText;
    QString m_footerText;
    QList<Picture> m_pictures;
};

// Writes a minimal template package at path whose body holds bodyXml (paragraphs and tables
// in the "w:" vocabulary, without the closing section properties). False when it could not
// be written.
bool WriteTestTemplate(const QString &path, const QString &bodyXml);

// The PDF that LibreOffice makes of the document at path, written into outDir (named as the
// document, ".pdf"), within timeoutMs: its path, or a null text (see error) on failure. One
// headless office with a profile folder of its own is kept for the test program and converts
// every document (office_converter.py beside this file); without Python's UNO bridge each
// document is converted by an office of its own.
QString PdfOf(const QString &path, const QString &outDir, QString *error, int timeoutMs = 120000);

// The text of the PDF that LibreOffice makes of the document at path (PdfOf), within timeoutMs;
// a null text (see error) on failure.
QString PdfTextOf(const QString &path, QString *error, int timeoutMs = 120000);
