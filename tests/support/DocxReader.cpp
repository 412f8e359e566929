// Reading reports back for tests, making small templates, and PDF text through LibreOffice.
#include "DocxReader.h"
#include "FileBytes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>
#include <csignal>
#include <cstring>
#include <pugixml.hpp>
#include <unistd.h>

#include "report/ReportError.h"
#include "report/ZipPackage.h"

namespace {

// Compares the element's qualified name exactly, prefix included, so "w:p" matches only where the
// part uses the w prefix; a null node has an empty name and matches nothing.
bool Is(pugi::xml_node n, const char *name)
{
    return std::strcmp(n.name(), name) == 0;
}

// A missing attribute, or a null node, gives an empty text, so callers compare against expected
// values without checking presence first.
QString Attr(pugi::xml_node n, const char *name)
{
    return QString::fromUtf8(n.attribute(name).value());
}

// Keeps the trailing slash, so "word/document.xml" gives "word/"; a name with no slash gives an
// empty folder, because lastIndexOf returns -1.
QString Folder(const QString &part)
{
    return part.left(part.lastIndexOf(u'/') + 1);
}

// A target starting with a slash is package-absolute and loses that slash; any other is relative
// to the source part's folder, e.g. source "word/document.xml" and target "../media/a.png" give
// "word/../media/a.png", cleaned to "media/a.png". An empty source resolves against the package
// root.
QString Resolve(const QString &source, const QString &target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : Folder(source) + target;
    return QDir::cleanPath(path);
}

// parse_ws_pcdata_single keeps a text node that is only whitespace when it is an element's sole
// child, so a run holding just a space keeps that space. Empty or missing data fails to parse and
// gives false.
bool Load(pugi::xml_document &doc, const QByteArray &data)
{
    return doc.load_buffer(data.constData(), static_cast<size_t>(data.size()),
                           pugi::parse_default | pugi::parse_ws_pcdata_single);
}

} // namespace

// State carried through the traversal of one part: whether bookmarks and run properties are
// collected, the bookmarks open at this point, where a complex field stands, and the text gathered
// so far.
struct DocxReader::Walk {
    bool body = false;
    QHash<QString, QString> open;          // bookmark id -> name
    QStringList openOrder;                 // ids, innermost last
    // Moves from Code to Result to NoField as a field's begin, separate and end markers are met.
    enum { NoField, Code, Result } field = NoField;
    QString code;
    QString text;
    QString part;
};

// Reset first, so a second open on the same reader never mixes in entries, bookmarks or pictures
// from the last file; every failure leaves a reason in m_error.
bool DocxReader::open(const QString &path)
{
    *this = DocxReader();
    try {
        for (const ZipEntry &e : ReadZipPackage(path)) {
            m_entries.insert(e.name, e.data);
            m_order.append(e.name);
        }
    } catch (const ReportError &e) {
        m_error = e.description();
        return false;
    }
    pugi::xml_document rels;
    if (!Load(rels, m_entries.value(QStringLiteral("_rels/.rels")))) {
        m_error = QStringLiteral("no package relationships");
        return false;
    }
    // If several relationships are of the officeDocument type, the last one wins; if none is,
    // m_main stays empty and the contains check below fails.
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
        if (Attr(r, "Type").endsWith(QLatin1String("/officeDocument")))
            m_main = Resolve(QString(), Attr(r, "Target"));
    if (!m_entries.contains(m_main)) {
        m_error = QStringLiteral("no main document part");
        return false;
    }
    // Only the main part is walked with body set, so bookmark texts and bookmark run properties
    // come from the body alone.
    Walk walk;
    walk.body = true;
    m_bodyText = ReadPart(m_main, &walk);
    // Header and footer are read through partText, which walks without body and keeps their
    // pictures out of m_pictures.
    const QString header = PageOnePart(false);
    const QString footer = PageOnePart(true);
    if (!header.isEmpty())
        m_headerText = partText(header);
    if (!footer.isEmpty())
        m_footerText = partText(footer);
    return true;
}

QStringList DocxReader::entryNames() const
{
    return m_order;
}

QByteArray DocxReader::entry(const QString &name) const
{
    return m_entries.value(name);
}

// True only when the bookmark covers at least one text run and every one of those runs has that
// property element, e.g. "w:b"; field codes, tabs and breaks add no run, so they neither count nor
// break the rule.
bool DocxReader::bookmarkRunsHave(const QString &name, const QString &property) const
{
    const auto runs = m_bookmarkRuns.value(name);
    if (runs.isEmpty())
        return false;
    for (const QSet<QString> &props : runs)
        if (!props.contains(property))
            return false;
    return true;
}

// ReadPart writes the reader's collections, hence the cast; the picture list is saved and restored
// around the walk.
QString DocxReader::partText(const QString &partName) const
{
    DocxReader *self = const_cast<DocxReader *>(this);
    Walk walk;
    // Pictures and bookmarks of other parts are not collected twice.
    const auto pictures = m_pictures;
    const QString text = self->ReadPart(partName, &walk);
    self->m_pictures = pictures;
    return text;
}

// The section that governs page one is the first one in body order: a paragraph's own section
// properties end the first section, otherwise the body's final sectPr is it.
QString DocxReader::PageOnePart(bool footer) const
{
    pugi::xml_document doc;
    Load(doc, m_entries.value(m_main));
    pugi::xml_node sect;
    for (pugi::xml_node n : doc.child("w:document").child("w:body").children()) {
        if (Is(n, "w:p") && n.child("w:pPr").child("w:sectPr")) {
            sect = n.child("w:pPr").child("w:sectPr");
            break;
        }
        if (Is(n, "w:sectPr")) {
            sect = n;
            break;
        }
    }
    const pugi::xml_node titlePg = sect.child("w:titlePg");
    // A titlePg element with no value, or any value but "0" or "false", turns on a separate first
    // page, and only the "first" reference is then taken; with no such reference the result is
    // empty rather than the default one.
    const bool first = titlePg && Attr(titlePg, "w:val") != QLatin1String("0")
                       && Attr(titlePg, "w:val") != QLatin1String("false");
    QString rid;
    for (pugi::xml_node ref : sect.children(footer ? "w:footerReference" : "w:headerReference"))
        if (Attr(ref, "w:type") == (first ? QLatin1String("first") : QLatin1String("default")))
            rid = Attr(ref, "r:id");
    if (rid.isEmpty())
        return {};
    // The reference id is looked up in the main part's relationships, e.g.
    // "word/_rels/document.xml.rels". If the main part fails to parse, no section is found, the id
    // stays empty and the result is empty.
    pugi::xml_document rels;
    Load(rels, m_entries.value(Folder(m_main) + QStringLiteral("_rels/")
                               + QFileInfo(m_main).fileName() + QStringLiteral(".rels")));
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
        if (Attr(r, "Id") == rid)
            return Resolve(m_main, Attr(r, "Target"));
    return {};
}

// The part's own relationships, in the same folder-and-name pattern, map picture ids to media
// parts; when that file is missing the map is empty and pictures get no media.
QString DocxReader::ReadPart(const QString &partName, Walk *walk) const
{
    DocxReader *self = const_cast<DocxReader *>(this);
    pugi::xml_document doc;
    if (!Load(doc, m_entries.value(partName)))
        return {};
    walk->part = partName;
    QHash<QString, QString> relTargets;
    pugi::xml_document rels;
    Load(rels, m_entries.value(Folder(partName) + QStringLiteral("_rels/")
                               + QFileInfo(partName).fileName() + QStringLiteral(".rels")));
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
        relTargets.insert(Attr(r, "Id"), Resolve(partName, Attr(r, "Target")));

    // Every piece of text goes to the walk's text. In the body it also goes to each open
    // bookmark's text, nested bookmarks included. For a real run, the names of the run's property
    // elements are recorded once per open bookmark.
    auto put = [&](const QString &s, pugi::xml_node run) {
        walk->text += s;
        if (!walk->body)
            return;
        for (const QString &id : std::as_const(walk->openOrder)) {
            const QString name = walk->open.value(id);
            self->m_bookmarkText[name] += s;
            if (run) {
                QSet<QString> props;
                for (pugi::xml_node p : run.child("w:rPr").children())
                    props.insert(QString::fromUtf8(p.name()));
                self->m_bookmarkRuns[name].append(props);
            }
        }
    };

    // Recursive and depth-first. Property elements are skipped whole, so nothing inside them is
    // read as text or as a bookmark.
    std::function<void(pugi::xml_node)> visit = [&](pugi::xml_node n) {
        if (Is(n, "w:pPr") || Is(n, "w:rPr") || Is(n, "w:sectPr") || Is(n, "w:tblPr")
            || Is(n, "w:tcPr") || Is(n, "w:trPr") || Is(n, "w:tblGrid"))
            return;
        // The id maps to the name until the matching end. A name is registered only at its first
        // start, so m_bookmarkOrder lists names in document order without duplicates.
        if (Is(n, "w:bookmarkStart")) {
            const QString name = Attr(n, "w:name");
            walk->open.insert(Attr(n, "w:id"), name);
            walk->openOrder.append(Attr(n, "w:id"));
            if (walk->body && !self->m_bookmarkText.contains(name)) {
                self->m_bookmarkText.insert(name, QStringLiteral(""));
                self->m_bookmarkOrder.append(name);
            }
            return;
        }
        // An end whose id was never opened changes nothing.
        if (Is(n, "w:bookmarkEnd")) {
            walk->open.remove(Attr(n, "w:id"));
            walk->openOrder.removeAll(Attr(n, "w:id"));
            return;
        }
        // The instruction is shown in braces, e.g. w:instr=" PAGE " gives "{PAGE}"; returning here
        // means the field's child runs, its shown result, are never visited.
        if (Is(n, "w:fldSimple")) {
            put(QStringLiteral("{%1}").arg(Attr(n, "w:instr").trimmed()), {});
            return;
        }
        if (Is(n, "w:fldChar")) {
            const QString type = Attr(n, "w:fldCharType");
            if (type == QLatin1String("begin")) {
                walk->field = Walk::Code;
                walk->code.clear();
            } else if (type == QLatin1String("separate")) {
                walk->field = Walk::Result;
            } else if (type == QLatin1String("end")) {
                walk->field = Walk::NoField;
                put(QStringLiteral("{%1}").arg(walk->code.trimmed()), {});
            }
            return;
        }
        // The code may be split across several runs and is joined before trimming, e.g. "
        // MERGEFIELD " and "Name " give "{MERGEFIELD Name}" at the field's end.
        if (Is(n, "w:instrText")) {
            walk->code += QString::fromUtf8(n.text().get());
            return;
        }
        // Runs and paragraphs are still entered so the end marker is reached and a paragraph
        // inside the field still ends with its mark; text, tabs and breaks inside them are
        // dropped.
        if (walk->field != Walk::NoField && !Is(n, "w:r") && !Is(n, "w:p"))
            return;   // a field's shown result stands for its code
        // The text's parent, normally its run, is passed so its properties can be recorded for
        // open bookmarks.
        if (Is(n, "w:t")) {
            put(QString::fromUtf8(n.text().get()), n.parent());
            return;
        }
        if (Is(n, "w:tab")) {
            put(QStringLiteral("\t"), {});
            return;
        }
        // Tabs are written as "\t", line and carriage breaks as "\v", and each paragraph end as
        // "\r", so tests can tell them apart in one text.
        if (Is(n, "w:br") || Is(n, "w:cr")) {
            put(QStringLiteral("\v"), {});
            return;
        }
        // An inline picture has wp:inline, a floating one wp:anchor; its extent gives the size in
        // EMU. The first a:blip below it names the media through this part's relationships, and a
        // missing media part gives a null image. The picture belongs to the innermost open
        // bookmark, if any. Nothing inside the drawing is read as text.
        if (Is(n, "w:drawing")) {
            Picture pic;
            pugi::xml_node frame = n.child("wp:inline");
            pic.inLine = bool(frame);
            if (!frame)
                frame = n.child("wp:anchor");
            pic.widthEmu = frame.child("wp:extent").attribute("cx").as_llong();
            pic.heightEmu = frame.child("wp:extent").attribute("cy").as_llong();
            const pugi::xpath_node blip = n.select_node(".//a:blip");
            pic.media = relTargets.value(Attr(blip.node(), "r:embed"));
            pic.image = QImage::fromData(m_entries.value(pic.media));
            if (!walk->openOrder.isEmpty())
                pic.bookmark = walk->open.value(walk->openOrder.last());
            self->m_pictures.append(pic);
            return;
        }
        for (pugi::xml_node c : n.children())
            visit(c);
        // The paragraph mark comes after the paragraph's children, so its text precedes its "\r".
        if (Is(n, "w:p"))
            put(QStringLiteral("\r"), {});
    };
    // The root element is the part's top element, such as w:document for the main part.
    visit(doc.document_element());
    return walk->text;
}

// Builds a package of just three parts: content types, package relationships pointing at
// word/document.xml, and the document. bodyXml is placed before one final section and may use only
// the w and r prefixes declared on w:document.
bool WriteTestTemplate(const QString &path, const QString &bodyXml)
{
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    // Page size and margins are in twentieths of a point, so 1440 is one inch on every side.
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>"
        + bodyXml.toUtf8()
        + "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" "
          "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" "
          "w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
    const QByteArray zip = WriteZipPackage({{QStringLiteral("[Content_Types].xml"), types},
                                            {QStringLiteral("_rels/.rels"), rels},
                                            {QStringLiteral("word/document.xml"), document}},
                                           QDateTime::currentDateTime());
    return WriteFileBytes(path, zip);
}

// Every table under the body, nested ones included, each as its own entry; in document order an
// outer table comes before the tables inside it. Each row holds the texts of its direct cells.
QList<DocxReader::Table> DocxReader::tables() const
{
    pugi::xml_document doc;
    if (!Load(doc, m_entries.value(m_main)))
        return {};
    // Only a cell's direct paragraphs are read, joined by "\r", so a table nested in a cell adds
    // nothing here. Unlike ReadPart, this takes every w:t, a field's shown result included.
    const auto cellText = [](pugi::xml_node cell) {
        QStringList paragraphs;
        for (pugi::xml_node p : cell.children("w:p")) {
            QString text;
            for (pugi::xpath_node t : p.select_nodes(".//w:t"))
                text += QString::fromUtf8(t.node().text().get());
            paragraphs.append(text);
        }
        return paragraphs.join(QLatin1Char('\r'));
    };
    QList<Table> found;
    for (pugi::xpath_node t : doc.select_nodes("//w:body//w:tbl")) {
        Table table;
        for (pugi::xml_node row : t.node().children("w:tr")) {
            QStringList cells;
            for (pugi::xml_node cell : row.children("w:tc"))
                cells.append(cellText(cell));
            table.append(cells);
        }
        found.append(table);
    }
    return found;
}

namespace {

// `soffice --convert-to`: an office started and stopped for one document.
QString PdfOfOneShot(const QString &path, const QString &outDir, QString *error, int timeoutMs)
{
    // Stores the reason when the caller asked for one and gives a null text, which callers test
    // with isNull.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return fail(QStringLiteral("LibreOffice is missing: run scripts/deps"));
    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("no temporary folder"));

    // Its own profile, so a converter left by another run or a user's LibreOffice never answers
    // instead; its own process group, so a stuck conversion can be ended whole.
    QProcess convert;
    // setpgid(0, 0) makes the child the leader of a new group whose id is its own pid, so kill
    // with the negated pid below reaches the office's helper processes too.
    convert.setChildProcessModifier([] { ::setpgid(0, 0); });
    // UserInstallation takes a URL, so the throwaway profile folder is passed as a file URL.
    convert.start(soffice, {QStringLiteral("-env:UserInstallation=")
                                + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                            QStringLiteral("--headless"), QStringLiteral("--norestore"),
                            QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                            QStringLiteral("--outdir"), outDir, path});
    if (!convert.waitForStarted(10000))
        return fail(QStringLiteral("LibreOffice did not start"));
    const qint64 group = convert.processId();
    // On timeout the whole group is killed, then waited for briefly so the process is reaped
    // before failing.
    if (!convert.waitForFinished(timeoutMs)) {
        ::kill(-static_cast<pid_t>(group), SIGKILL);
        convert.waitForFinished(5000);
        return fail(QStringLiteral("LibreOffice took longer than %1 ms").arg(timeoutMs));
    }
    ::kill(-static_cast<pid_t>(group), SIGKILL);   // anything it left behind
    // The expected output is the input's complete base name with a pdf suffix, e.g. "a.b.docx"
    // gives "a.b.pdf" in outDir.
    const QString pdf = QDir(outDir).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".pdf"));
    if (!QFileInfo::exists(pdf))
        return fail(QStringLiteral("no PDF was made: ")
                    + QString::fromLocal8Bit(convert.readAllStandardError()));
    return pdf;
}

// One office kept for the test program (tests/support/office_converter.py): started at the first
// conversion, it converts each later document in about a second where starting an office took
// most of a report test's time, ten times more on a busy machine. It ends with the program's
// application object, or at once when a conversion fails or runs out of time (the next one
// starts another). A machine without Python's UNO bridge converts one document an office.
class KeptConverter {
public:
    // Created on first use and shared by every conversion in the program.
    static KeptConverter &instance()
    {
        static KeptConverter converter;
        return converter;
    }

    // The PDF, or a null text and why; unavailable when no kept office can run here.
    QString convert(const QString &path, const QString &outDir, int timeoutMs, QString &why, bool *unavailable)
    {
        *unavailable = false;
        // Time spent starting the office counts against the same limit: with timeoutMs 60000 and a
        // 45000 ms start, the reply gets 15000 ms, and never less than 1 ms.
        QElapsedTimer took;
        took.start();
        if (!m_process && !start(timeoutMs, why, unavailable))
            return QString();
        // One request per line, input and output folder separated by a tab; both paths are made
        // absolute, so they do not depend on either process's working directory.
        m_process->write((QFileInfo(path).absoluteFilePath() + u'\t' + QFileInfo(outDir).absoluteFilePath() + u'\n')
                             .toUtf8());
        const QString line = readLine(int(qMax<qint64>(1, timeoutMs - took.elapsed())));
        // A reply "OK\t" followed by the PDF's path is success. Any other reply is taken as a
        // three-letter tag, a tab and the reason, hence mid(4); a null line means no reply in
        // time. Every failure stops the converter at once, so the next conversion starts a fresh
        // one.
        if (line.startsWith(QLatin1String("OK\t"))) {
            const QString pdf = line.mid(3);
            if (QFileInfo::exists(pdf))
                return pdf;
            why = QStringLiteral("no PDF was made: ") + pdf;
            return QString();
        }
        why = line.isNull() ? QStringLiteral("LibreOffice took longer than %1 ms").arg(timeoutMs) : line.mid(4);
        stop(true);
        return QString();
    }

    // Ends the converter and its office: asked to (the end of its requests), or at once.
    void stop(bool atOnce = false)
    {
        if (!m_process)
            return;
        m_process->closeWriteChannel();
        if (atOnce || !m_process->waitForFinished(20000))
            ::kill(-static_cast<pid_t>(m_process->processId()), SIGKILL);
        m_process->waitForFinished(5000);
        delete m_process;
        m_process = nullptr;
        m_profile.reset();
    }

private:
    bool start(int timeoutMs, QString &why, bool *unavailable)
    {
        // Once marked unavailable, start never tries again, so later conversions go straight to
        // the one-shot office.
        if (m_unavailable) {
            *unavailable = true;
            return false;
        }
        // Debian's interpreter, which has the UNO bridge (another python3 on the path may not).
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        const QString script = QStringLiteral(TARVO_SOURCE_DIR "/tests/support/office_converter.py");
        m_profile = std::make_unique<QTemporaryDir>();
        if (python.isEmpty() || !QFileInfo::exists(script) || !m_profile->isValid()) {
            m_unavailable = *unavailable = true;
            return false;
        }
        // The post routine is registered once per program even if the converter is stopped and
        // started again; it stops the converter gracefully when the application object is
        // destroyed.
        static bool ending = false;
        if (!ending) {
            ending = true;
            qAddPostRoutine([] { KeptConverter::instance().stop(); });
        }
        m_process = new QProcess;
        // Its own process group (the office is in it too), so that it can be ended whole.
        m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
        // The converter's errors go straight to the test's error output, leaving standard output
        // free for the request and reply lines.
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(python, {script, m_profile->filePath(QStringLiteral("profile"))});
        // The converter must first write READY; if it cannot be started the reply is null.
        const QString ready = m_process->waitForStarted(10000) ? readLine(timeoutMs) : QString();
        if (ready == QLatin1String("READY"))
            return true;
        // Only a missing UNO bridge makes the kept office permanently unavailable; any other start
        // failure is reported, and the next conversion tries again.
        if (ready.startsWith(QLatin1String("ERR\tno UNO bridge")))
            m_unavailable = *unavailable = true;
        why = ready.isNull() ? QStringLiteral("LibreOffice did not start within %1 ms").arg(timeoutMs) : ready.mid(4);
        stop(true);
        return false;
    }

    // The converter's next line without its end; a null text when none came in time.
    QString readLine(int timeoutMs)
    {
        // Waits in slices of at most a second until a whole line is buffered. It gives up early
        // when the converter has exited with nothing left to read.
        QDeadlineTimer deadline(timeoutMs);
        while (!m_process->canReadLine()) {
            if (m_process->state() != QProcess::Running && !m_process->bytesAvailable())
                return QString();
            if (deadline.hasExpired())
                return QString();
            m_process->waitForReadyRead(int(qMin<qint64>(1000, qMax<qint64>(1, deadline.remainingTime()))));
        }
        // chopped(1) drops the line's "\n".
        return QString::fromUtf8(m_process->readLine()).chopped(1);
    }

    // Null whenever no converter is running; m_profile holds the office profile folder for as long
    // as that converter lives.
    QProcess *m_process = nullptr;
    std::unique_ptr<QTemporaryDir> m_profile;
    bool m_unavailable = false;
};

} // namespace

// The one-shot office is used only when the kept office cannot run here, not when one of its
// conversions failed; error is written only on failure.
QString PdfOf(const QString &path, const QString &outDir, QString *error, int timeoutMs)
{
    bool unavailable = false;
    QString why;
    const QString pdf = KeptConverter::instance().convert(path, outDir, timeoutMs, why, &unavailable);
    if (unavailable)
        return PdfOfOneShot(path, outDir, error, timeoutMs);
    if (pdf.isNull() && error)
        *error = why;
    return pdf;
}

// The PDF is made in a temporary folder that is deleted on return, after its text has been read.
QString PdfTextOf(const QString &path, QString *error, int timeoutMs)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return fail(QStringLiteral("pdftotext is missing: run scripts/deps"));
    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QString pdf = PdfOf(path, work.path(), error, timeoutMs);
    // PdfOf has already set the error, so it is returned without being overwritten.
    if (pdf.isNull())
        return QString();

    QProcess text;
    // -layout keeps text at its page positions, and "-" sends the text to standard output; this
    // step has its own fixed 30 s limit, apart from timeoutMs.
    text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(30000)) {
        text.kill();
        text.waitForFinished(5000);
        return fail(QStringLiteral("pdftotext took too long"));
    }
    return QString::fromUtf8(text.readAllStandardOutput());
}
