// One open .docx document and its insertion point: the document model under the report steps
// of WordReport.h. It reads a template package, moves an insertion point to bookmarks and to the
// page-1 header and footer, types text, fields and pictures there, and produces the package
// bytes of the filled document. The template file is only read.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "report/ZipPackage.h"

class DocxDocument {
public:
    // Reads the package at path. Throws ReportError 53 (no such file), 70 (not readable) or 5792
    // (not a word-processing document). The insertion point starts at the beginning of the body.
    explicit DocxDocument(const QString &path);
    ~DocxDocument();
    DocxDocument(const DocxDocument &) = delete;
    DocxDocument &operator=(const DocxDocument &) = delete;

    QString path() const { return m_path; }

    // True when the body holds a bookmark of that name, in any letter case.
    bool HasBookmark(const QString &name) const;

    // Selects the content of the body bookmark name (any letter case; the first of that name).
    // Throws ReportError 5101 and leaves the insertion point where it was when there is none.
    void GoToBookmark(const QString &name);

    // Replaces the selection (if any) by text and leaves the insertion point behind it. TAB
    // gives a tab, CR LF, CR or LF a line break; characters XML cannot carry are dropped. The
    // text takes the formatting of the content it replaces, or of the text before the point.
    // An empty text changes nothing.
    void TypeText(const QString &text);

    // Inserts a live field with the given code (" PAGE ", " NUMPAGES ") showing result until
    // the word processor updates it, and leaves the insertion point behind it.
    void AddField(const QString &code, const QString &result);

    // Replaces the selection by a picture in line with the text, widthEmu by heightEmu English
    // metric units (360 to the hundredth of a millimetre), from PNG bytes.
    void InsertPicture(const QByteArray &png, qint64 widthEmu, qint64 heightEmu);

    // Moves the insertion point to the start of the header (or footer) that page 1 shows,
    // creating it when the document has none.
    void SeekPageOneHeader();
    void SeekPageOneFooter();

    // Removes from the body what the report left unfilled: the template's "Section" parts none
    // of whose bookmarks was filled (DocxTidy.h); in the tables, every row that holds a
    // bookmark and no text or picture, then every column none of whose cells holds text or a
    // picture while one holds a bookmark (only in tables whose rows have one cell a column; a
    // heading row's cell without a bookmark is the column's label, not its text). Rows and
    // columns without bookmarks (headings, labels) stay. Tables the template leaves to autofit
    // are then sized to their text. The insertion point goes to the top of the body.
    void DropUnfilledTableParts();

    // The bytes of the filled document as a package, its entries stamped with modified.
    QByteArray ToPackage(const QDateTime &modified) const;

private:
    struct Part {
        QString name;                                   // entry name in the package
        std::unique_ptr<pugi::xml_document> xml;
    };
    struct InsertionPoint {
        pugi::xml_node parent;        // typing inserts into this node ...
        pugi::xml_node before;        // ... before this child (none: at its end)
        pugi::xml_node rangeStart;    // a selected bookmark range, replaced at the next typing
        pugi::xml_node rangeEnd;
    };

    Part &LoadPart(const QString &name);
    Part *FindPart(const QString &name);
    QByteArray EntryData(const QString &name) const;
    bool HasEntry(const QString &name) const;
    void IndexBookmarks();
    pugi::xml_node RelationshipsOf(const QString &partName);
    QString AddRelationship(const QString &partName, const QString &type, const QString &target);
    void AddContentType(const QString &partName, const QString &contentType);
    void AddDefaultContentType(const QString &extension, const QString &contentType);
    QString UniqueEntryName(const QString &pattern) const;
    pugi::xml_node FirstSectionProperties();
    void SeekHeaderFooter(bool footer);
    void PlaceAtParagraphStart(pugi::xml_node paragraph);
    void NormaliseInsertionPoint();
    pugi::xml_node InsertRun();
    void ReplaceSelectedRange();
    static void CopyRunProperties(pugi::xml_node rPr, pugi::xml_node run);
    pugi::xml_node ContextRunProperties() const;

    QString m_path;
    QList<ZipEntry> m_entries;                       // the template's entries, in order
    QList<ZipEntry> m_added;                         // pictures made while filling
    std::vector<std::unique_ptr<Part>> m_parts;      // parsed XML parts, written back on save
    QString m_mainName;                              // "word/document.xml" as the package names it
    QHash<QString, pugi::xml_node> m_bookmarkStarts; // lower-case name -> w:bookmarkStart
    QHash<QString, pugi::xml_node> m_bookmarkEnds;   // w:id -> w:bookmarkEnd
    InsertionPoint m_ip;
    QString m_ipPart;                                // part the insertion point is in
    pugi::xml_document m_replacedRunProperties;      // formatting of a range being replaced
    int m_nextDrawingId = 0;
};
