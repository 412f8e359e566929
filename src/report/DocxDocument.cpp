// The .docx document model of the report steps: package parts parsed with pugixml, a
// bookmark index built once per document, and an insertion point that typing moves along.
// Templates are our own and use the conventional "w:", "r:" prefixes of the format.
#include "report/DocxDocument.h"

#include <QFileInfo>
#include <QSet>
#include <cstring>
#include <sstream>

#include "report/DocxTidy.h"
#include "report/ReportError.h"

namespace {

// Namespace of a relationships part; it is declared on the root of every relationships part made
// here.
const char *const kRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
// The constructor refuses a main part whose "w" prefix names another namespace, because every
// element test here compares the prefixed name as text.
const char *const kMainNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char *const kOfficeRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Relationship type by which the package relationships name the main part.
const char *const kOfficeDocumentRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const char *const kHeaderRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
const char *const kFooterRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
const char *const kImageRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
const char *const kHeaderType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
const char *const kFooterType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
// Content types part; it is always written first in the package.
const char *const kContentTypes = "[Content_Types].xml";

// Whitespace between elements of a readable template is layout; a blank alone in a text
// element is content.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

// Compares the qualified name as written, prefix included, so "w:p" matches only where the part
// uses the "w" prefix; a null node never matches.
bool Is(pugi::xml_node n, const char *name)
{
    return n && std::strcmp(n.name(), name) == 0;
}

// Markers that stand between runs without being content: typing and formatting look past them.
bool IsMarker(pugi::xml_node n)
{
    // Any node that is not an element (text, comment, declaration) counts as a marker too, so
    // whitespace or comments between runs are looked past like bookmarks.
    return Is(n, "w:bookmarkStart") || Is(n, "w:bookmarkEnd") || Is(n, "w:proofErr")
           || Is(n, "w:permStart") || Is(n, "w:permEnd") || n.type() != pugi::node_element;
}

// Only the two bookmark markers, which must survive removals because the bookmark index holds
// them.
bool IsBookmarkMarker(pugi::xml_node n)
{
    return Is(n, "w:bookmarkStart") || Is(n, "w:bookmarkEnd");
}

QString Attr(pugi::xml_node n, const char *name)
{
    return QString::fromUtf8(n.attribute(name).value());
}

// Reads a WordprocessingML on/off property: an absent element is off; a present one with no w:val
// is on. E.g. <w:titlePg/> is on, <w:titlePg w:val="0"/> is off, and so is "false" or "off".
bool OnOff(pugi::xml_node n)
{
    if (!n)
        return false;
    const QString v = Attr(n, "w:val").toLower();
    return v.isEmpty() || v == QLatin1String("1") || v == QLatin1String("true")
           || v == QLatin1String("on");
}

// The folder part of a part name, with its final "/" ("word/" for "word/document.xml").
QString FolderOf(const QString &partName)
{
    // A name without a slash, such as "document.xml", gives an empty folder.
    const int slash = partName.lastIndexOf(u'/');
    return slash < 0 ? QString() : partName.left(slash + 1);
}

// The part name a relationship target names, relative to the part that holds it.
QString ResolveTarget(const QString &sourcePart, const QString &target)
{
    // A leading "/" is taken from the package root; otherwise the target is relative to the source
    // part's folder. E.g. "word/document.xml" with "../media/a.png" gives "word/../media/a.png",
    // which reduces to "media/a.png". A ".." above the root is dropped, and an empty source (the
    // package relationships) leaves the target as given.
    QString path = target.startsWith(u'/') ? target.mid(1) : FolderOf(sourcePart) + target;
    QStringList out;
    for (const QString &seg : path.split(u'/')) {
        if (seg == QLatin1String(".."))
            out.isEmpty() ? void() : out.removeLast();
        else if (!seg.isEmpty() && seg != QLatin1String("."))
            out.append(seg);
    }
    return out.join(u'/');
}

QString RelsNameOf(const QString &partName)
{
    // E.g. "word/document.xml" gives "word/_rels/document.xml.rels"; an empty name gives
    // "_rels/.rels".
    const int slash = partName.lastIndexOf(u'/');
    return FolderOf(partName) + QStringLiteral("_rels/") + partName.mid(slash + 1)
           + QStringLiteral(".rels");
}

// The text as it may stand in XML 1.0: tabs and line ends kept, other controls, the two
// non-characters and unpaired surrogates dropped.
QString XmlSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A high surrogate is kept only with the low surrogate that follows it; both are copied
        // and the index skips past the pair. A lone one is dropped.
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out.append(c);
                out.append(text.at(++i));
            }
            continue;
        }
        // A low surrogate reaching here has no high one before it, so it is unpaired.
        if (c.isLowSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        out.append(c);
    }
    return out;
}

void SetText(pugi::xml_node n, const QString &text)
{
    // Replaces the element's text with the UTF-8 of text; callers that take outside text pass it
    // through XmlSafe first.
    n.text().set(text.toUtf8().constData());
}

pugi::xml_node EnclosingParagraph(pugi::xml_node n)
{
    // Checks n itself first, so a paragraph is its own enclosing paragraph; null when no ancestor
    // is one.
    for (; n; n = n.parent())
        if (Is(n, "w:p"))
            return n;
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Opening: the package, its main part and the bookmark index
// ---------------------------------------------------------------------------------------------

DocxDocument::DocxDocument(const QString &path) : m_path(path)
{
    m_entries = ReadZipPackage(path);
    // Both the content types part and the package relationships must exist, or the file is not a
    // package this code can edit.
    if (!HasEntry(QString::fromLatin1(kContentTypes)) || !HasEntry(QStringLiteral("_rels/.rels")))
        throw MakeReportError(errDamagedFile);
    // Parsed now because AddContentType and AddDefaultContentType find it with FindPart, which
    // sees only parsed parts.
    LoadPart(QString::fromLatin1(kContentTypes));

    const pugi::xml_node rels =
        LoadPart(QStringLiteral("_rels/.rels")).xml->child("Relationships");
    // The loop does not stop, so with several officeDocument relationships the last one found
    // wins.
    for (pugi::xml_node r : rels.children("Relationship"))
        if (Attr(r, "Type") == QLatin1String(kOfficeDocumentRel))
            m_mainName = ResolveTarget(QString(), Attr(r, "Target"));
    if (m_mainName.isEmpty() || !HasEntry(m_mainName))
        throw MakeReportError(errDamagedFile);

    // The main part is parsed and kept; all later typing edits this tree, which ToPackage writes
    // back.
    pugi::xml_node root = LoadPart(m_mainName).xml->child("w:document");
    pugi::xml_node body = root.child("w:body");
    if (!body || Attr(root, "xmlns:w") != QLatin1String(kMainNs))
        throw MakeReportError(errDamagedFile);
    // Pictures and new header references name their relationships with "r:".
    if (!root.attribute("xmlns:r"))
        root.append_attribute("xmlns:r") = kOfficeRelNs;

    // Needs the main part already parsed, as IndexBookmarks finds it with FindPart.
    IndexBookmarks();
    // The insertion point starts at the top of the body; typing finds the first paragraph.
    m_ipPart = m_mainName;
    // With an empty body the next sibling is null, and typing then appends at the end.
    m_ip.parent = body;
    m_ip.before = body.first_child();
}

DocxDocument::~DocxDocument() = default;

bool DocxDocument::HasEntry(const QString &name) const
{
    // Looks in the package's own entries and in those this document added (new headers, pictures,
    // relationships parts).
    for (const ZipEntry &e : m_entries)
        if (e.name == name)
            return true;
    for (const ZipEntry &e : m_added)
        if (e.name == name)
            return true;
    return false;
}

QByteArray DocxDocument::EntryData(const QString &name) const
{
    // The package's own entries are searched before added ones. A missing name gives empty data.
    for (const QList<ZipEntry> *list : {&m_entries, &m_added})
        for (const ZipEntry &e : *list)
            if (e.name == name)
                return e.data;
    return {};
}

DocxDocument::Part *DocxDocument::FindPart(const QString &name)
{
    // Only parts already parsed; an entry that was never loaded gives null.
    for (auto &p : m_parts)
        if (p->name == name)
            return p.get();
    return nullptr;
}

// Parses a part once and caches it; each later call returns the same tree, so edits accumulate.
// The Part sits behind a unique_ptr, so the reference returned stays valid as more parts are
// pushed.
DocxDocument::Part &DocxDocument::LoadPart(const QString &name)
{
    if (Part *p = FindPart(name))
        return *p;
    auto part = std::make_unique<Part>();
    part->name = name;
    part->xml = std::make_unique<pugi::xml_document>();
    const QByteArray data = EntryData(name);
    // A part that is not well-formed XML makes the whole document count as damaged.
    if (!part->xml->load_buffer(data.constData(), static_cast<size_t>(data.size()), kParseOptions,
                                pugi::encoding_auto))
        throw MakeReportError(errDamagedFile);
    m_parts.push_back(std::move(part));
    return *m_parts.back();
}

// Start names are keyed in lower case, so look-ups ignore case; ends are keyed by w:id, which
// pairs them with their starts. The maps hold node handles, so any removal of body nodes must be
// followed by a rebuild.
void DocxDocument::IndexBookmarks()
{
    // One pass over the body; later look-ups are by name. The first of a name wins, as the
    // word processor keeps bookmark names unique.
    const pugi::xml_node body = FindPart(m_mainName)->xml->child("w:document").child("w:body");
    for (pugi::xml_node n = body.first_child(); n; n = docxtidy::NextWithin(n, body)) {
        if (Is(n, "w:bookmarkStart")) {
            const QString key = Attr(n, "w:name").toLower();
            if (!m_bookmarkStarts.contains(key))
                m_bookmarkStarts.insert(key, n);
        } else if (Is(n, "w:bookmarkEnd")) {
            const QString id = Attr(n, "w:id");
            if (!m_bookmarkEnds.contains(id))
                m_bookmarkEnds.insert(id, n);
        }
    }
}

namespace {

// Text (other than blanks), a picture or an embedded object somewhere inside n.
bool HoldsContent(pugi::xml_node n)
{
    // Walks the nodes beneath n with docxtidy::NextWithin. A w:t of blanks only does not count: "
    // " gives false, " 3.2 V" gives true.
    for (pugi::xml_node c = n.first_child(); c; c = docxtidy::NextWithin(c, n)) {
        if (Is(c, "w:drawing") || Is(c, "w:pict") || Is(c, "w:object"))
            return true;
        if (Is(c, "w:t") && !QString::fromUtf8(c.text().get()).trimmed().isEmpty())
            return true;
    }
    return false;
}

bool HoldsBookmark(pugi::xml_node n)
{
    // Only a start marker counts, so a cell holding just the end of a bookmark is not marked.
    for (pugi::xml_node c = n.first_child(); c; c = docxtidy::NextWithin(c, n))
        if (Is(c, "w:bookmarkStart"))
            return true;
    return false;
}

// Collected into a list so callers can remove the nodes while going through them.
QList<pugi::xml_node> ChildrenNamed(pugi::xml_node n, const char *name)
{
    QList<pugi::xml_node> found;
    for (pugi::xml_node c : n.children(name))
        found.append(c);
    return found;
}

// Removes each column whose cells hold a bookmark start but no content, i.e. columns the report
// was to fill and left empty.
void DropUnfilledColumns(pugi::xml_node table)
{
    const QList<pugi::xml_node> rows = ChildrenNamed(table, "w:tr");
    if (rows.isEmpty())
        return;
    QList<QList<pugi::xml_node>> cells;
    for (pugi::xml_node row : rows) {
        cells.append(ChildrenNamed(row, "w:tc"));
        // Merged cells make columns ambiguous: such a table keeps its columns.
        for (pugi::xml_node cell : cells.last())
            if (cell.child("w:tcPr").child("w:gridSpan") || cell.child("w:tcPr").child("w:vMerge"))
                return;
        // Rows of differing cell counts have no common column indexes, so the table is left whole.
        if (cells.last().size() != cells.first().size())
            return;
    }
    pugi::xml_node grid = table.child("w:tblGrid");
    const QList<pugi::xml_node> gridColumns = ChildrenNamed(grid, "w:gridCol");
    // Columns go from last to first, so removing column c leaves the indexes of the columns still
    // to check unchanged; gridColumns was taken before any removal for the same reason.
    for (qsizetype c = cells.first().size() - 1; c >= 0; --c) {
        bool filled = false, marked = false;
        for (qsizetype r = 0; r < cells.size(); ++r) {
            const bool marks = HoldsBookmark(cells[r][c]);
            // A heading row's own label (one the report does not type) heads the column's data,
            // it is none.
            const bool label = !marks && OnOff(rows[r].child("w:trPr").child("w:tblHeader"));
            filled = filled || (!label && HoldsContent(cells[r][c]));
            marked = marked || marks;
        }
        // A table keeps at least one column.
        if (filled || !marked || cells.first().size() == 1)
            continue;
        for (QList<pugi::xml_node> &row : cells) {
            row[c].parent().remove_child(row[c]);
            row.removeAt(c);
        }
        // A grid with fewer w:gridCol than cells loses only the grid columns it has.
        if (gridColumns.size() > c)
            grid.remove_child(gridColumns[c]);
    }
}

} // namespace

// Tidies the body after the report has been filled: empty sections, table rows whose bookmarks got
// no content, then empty columns, then column widths.
void DocxDocument::DropUnfilledTableParts()
{
    const pugi::xml_node body = FindPart(m_mainName)->xml->child("w:document").child("w:body");
    docxtidy::DropUnfilledSections(body);
    QList<pugi::xml_node> tables;
    // Collected in document order, so an outer table comes before the tables inside it.
    for (pugi::xml_node n = body.first_child(); n; n = docxtidy::NextWithin(n, body))
        if (Is(n, "w:tbl"))
            tables.append(n);
    // Inner tables first, so an outer row sees what is left of them.
    for (auto t = tables.rbegin(); t != tables.rend(); ++t) {
        // A row with no bookmark is fixed text and stays even when empty.
        for (pugi::xml_node row : ChildrenNamed(*t, "w:tr"))
            if (HoldsBookmark(row) && !HoldsContent(row))
                t->remove_child(row);
        if (!t->child("w:tr")) {
            // A table without rows is not a table; a cell keeps the paragraph it must end with.
            pugi::xml_node parent = t->parent();
            parent.remove_child(*t);
            if (Is(parent, "w:tc") && !parent.child("w:p"))
                parent.append_child("w:p");
            continue;
        }
        DropUnfilledColumns(*t);
    }
    docxtidy::FitColumnsToText(body);
    // Removals may have taken indexed markers with them, so the index is built afresh from the
    // tree as it now stands.
    m_bookmarkStarts.clear();
    m_bookmarkEnds.clear();
    IndexBookmarks();
    m_ipPart = m_mainName;
    // The old insertion point may name removed nodes; it goes back to the top of the body with no
    // range selected.
    m_ip = InsertionPoint{body, body.first_child(), {}, {}};
}

// ---------------------------------------------------------------------------------------------
// Relationships and content types
// ---------------------------------------------------------------------------------------------

pugi::xml_node DocxDocument::RelationshipsOf(const QString &partName)
{
    // A part with no relationships yet gets a new, empty relationships part.
    const QString relsName = RelsNameOf(partName);
    if (!FindPart(relsName) && !HasEntry(relsName)) {
        auto part = std::make_unique<Part>();
        part->name = relsName;
        part->xml = std::make_unique<pugi::xml_document>();
        pugi::xml_node decl = part->xml->append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        decl.append_attribute("standalone") = "yes";
        part->xml->append_child("Relationships").append_attribute("xmlns") = kRelsNs;
        // Listed with empty data so HasEntry and ToPackage know it; ToPackage writes the parsed
        // tree instead, as the part is in m_parts.
        m_added.append({relsName, QByteArray()});
        m_parts.push_back(std::move(part));
    }
    // For a part just made, LoadPart finds it cached and does not parse the empty data.
    return LoadPart(relsName).xml->child("Relationships");
}

QString DocxDocument::AddRelationship(const QString &partName, const QString &type,
                                      const QString &target)
{
    pugi::xml_node rels = RelationshipsOf(partName);
    QSet<QString> ids;
    for (pugi::xml_node r : rels.children("Relationship"))
        ids.insert(Attr(r, "Id"));
    // Starts at one more than the number of ids and counts up to the first free one. E.g. rId1,
    // rId2, rId5 give rId4; with rId4 also taken it would be rId6.
    int n = static_cast<int>(ids.size()) + 1;
    while (ids.contains(QStringLiteral("rId%1").arg(n)))
        ++n;
    const QString id = QStringLiteral("rId%1").arg(n);
    pugi::xml_node r = rels.append_child("Relationship");
    r.append_attribute("Id") = id.toUtf8().constData();
    r.append_attribute("Type") = type.toUtf8().constData();
    r.append_attribute("Target") = target.toUtf8().constData();
    return id;
}

void DocxDocument::AddContentType(const QString &partName, const QString &contentType)
{
    pugi::xml_node types = FindPart(QString::fromLatin1(kContentTypes))->xml->child("Types");
    // No check for an existing Override of the name; callers pass names fresh from
    // UniqueEntryName.
    pugi::xml_node o = types.append_child("Override");
    // Part names in content types begin with "/": "word/header2.xml" becomes "/word/header2.xml".
    o.append_attribute("PartName") = (QStringLiteral("/") + partName).toUtf8().constData();
    o.append_attribute("ContentType") = contentType.toUtf8().constData();
}

void DocxDocument::AddDefaultContentType(const QString &extension, const QString &contentType)
{
    pugi::xml_node types = FindPart(QString::fromLatin1(kContentTypes))->xml->child("Types");
    // One Default per extension, compared without case, so "PNG" already present keeps a second
    // picture from adding "png".
    for (pugi::xml_node d : types.children("Default"))
        if (Attr(d, "Extension").compare(extension, Qt::CaseInsensitive) == 0)
            return;
    pugi::xml_node d = types.prepend_child("Default");
    d.append_attribute("Extension") = extension.toUtf8().constData();
    d.append_attribute("ContentType") = contentType.toUtf8().constData();
}

// The first name of the pattern ("word/header%1.xml") that no entry has yet.
QString DocxDocument::UniqueEntryName(const QString &pattern) const
{
    // Counts up from 1 with no upper bound. E.g. "word/media/graph%1.png" with graph1 present
    // gives graph2. Names in the package and those added this run both count.
    for (int n = 1;; ++n) {
        const QString name = pattern.arg(n);
        if (!HasEntry(name))
            return name;
    }
}

// ---------------------------------------------------------------------------------------------
// The insertion point
// ---------------------------------------------------------------------------------------------

bool DocxDocument::HasBookmark(const QString &name) const
{
    return m_bookmarkStarts.contains(name.toLower());
}

void DocxDocument::GoToBookmark(const QString &name)
{
    // Names are matched without case, as the index holds them in lower case.
    const auto it = m_bookmarkStarts.constFind(name.toLower());
    if (it == m_bookmarkStarts.constEnd())
        throw MakeReportError(errNoBookmark);
    const pugi::xml_node start = it.value();
    m_ipPart = m_mainName;
    // Clears any range selected earlier before the new point is set.
    m_ip = {};
    m_ip.parent = start.parent();
    // The insertion point is just after the start marker, in whatever element holds it (a
    // paragraph, the body or a cell).
    m_ip.before = start.next_sibling();
    const pugi::xml_node end = m_bookmarkEnds.value(Attr(start, "w:id"));
    // A range with content is replaced by the next typing; a point bookmark is typed into.
    if (end) {
        pugi::xml_node n = start.next_sibling();
        // Skips the markers right after the start. Reaching the end means nothing stands in the
        // bookmark; a marker element with children stops the walk.
        while (n && n != end && IsMarker(n) && !n.first_child())
            n = n.next_sibling();
        // An end that is not a later sibling (a range over several paragraphs) is never reached,
        // so such a range always counts as having content.
        if (n != end) {
            m_ip.rangeStart = start;
            m_ip.rangeEnd = end;
        }
    }
}

void DocxDocument::PlaceAtParagraphStart(pugi::xml_node paragraph)
{
    // Drops any selected range, as a place chosen this way types without replacing.
    m_ip = {};
    m_ip.parent = paragraph;
    pugi::xml_node first = paragraph.first_child();
    // Paragraph properties must stay the first child, so runs go after them; an empty paragraph
    // gives a null before, which appends.
    if (Is(first, "w:pPr"))
        first = first.next_sibling();
    m_ip.before = first;
}

// Typing needs a place inside a paragraph. A bookmark kept between paragraphs or in a table
// row gives a place between blocks: type at the start of the next paragraph there, or into a
// new one.
void DocxDocument::NormaliseInsertionPoint()
{
    // Already inside a paragraph (directly or within a run or other inline element): nothing to
    // do.
    if (EnclosingParagraph(m_ip.parent))
        return;
    // Looks past markers only; the first paragraph found takes the typing, and a table or other
    // block ends the search.
    for (pugi::xml_node n = m_ip.before; n; n = n.next_sibling()) {
        if (IsMarker(n))
            continue;
        if (Is(n, "w:p")) {
            PlaceAtParagraphStart(n);
            return;
        }
        break;
    }
    // These elements may hold paragraphs directly, so a new one is made at the place; any other
    // parent, such as a table row, cannot take one.
    if (Is(m_ip.parent, "w:body") || Is(m_ip.parent, "w:tc") || Is(m_ip.parent, "w:hdr")
        || Is(m_ip.parent, "w:ftr")) {
        pugi::xml_node p = m_ip.before ? m_ip.parent.insert_child_before("w:p", m_ip.before)
                                       : m_ip.parent.append_child("w:p");
        PlaceAtParagraphStart(p);
        return;
    }
    throw MakeReportError(errDamagedFile);
}

// The run properties of the text before the insertion point, else of the text after it,
// else of the paragraph mark.
pugi::xml_node DocxDocument::ContextRunProperties() const
{
    // With before null the place is at the end of the parent, so the last child is the text before
    // it.
    pugi::xml_node n = m_ip.before ? m_ip.before.previous_sibling() : m_ip.parent.last_child();
    while (n && IsMarker(n))
        n = n.previous_sibling();
    if (Is(n, "w:r"))
        return n.child("w:rPr");
    // The loop body is empty: it only skips markers after the place.
    for (n = m_ip.before; n && IsMarker(n); n = n.next_sibling()) {
    }
    if (Is(n, "w:r"))
        return n.child("w:rPr");
    // Null when the paragraph has no mark properties; CopyRunProperties then adds nothing, and the
    // run takes the paragraph's style.
    return EnclosingParagraph(m_ip.parent).child("w:pPr").child("w:rPr");
}

void DocxDocument::CopyRunProperties(pugi::xml_node rPr, pugi::xml_node run)
{
    if (!rPr)
        return;
    // The copy is named w:rPr whatever element it came from.
    pugi::xml_node copy = run.append_copy(rPr);
    copy.set_name("w:rPr");
    // The paragraph mark's properties may carry revision marks that no run may hold.
    for (const char *name : {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"})
        while (pugi::xml_node x = copy.child(name))
            copy.remove_child(x);
}

// Removes what a selected bookmark range holds, keeping every bookmark marker (so the index
// stays valid), and merges the paragraphs it spanned, as deleting a paragraph mark does.
void DocxDocument::ReplaceSelectedRange()
{
    const pugi::xml_node start = m_ip.rangeStart;
    const pugi::xml_node end = m_ip.rangeEnd;
    // The selection is cleared before any check, so a range left as it is below is not replaced
    // again by the next typing.
    m_ip.rangeStart = m_ip.rangeEnd = {};
    m_replacedRunProperties.reset();
    if (!start || !end)
        return;

    // The formatting of the first run replaced goes to the text that replaces it.
    const pugi::xml_node root = start.root();
    // Walks forward in document order from the start marker to the end marker and stops at the
    // first run.
    for (pugi::xml_node n = docxtidy::NextWithin(start, root); n && n != end; n = docxtidy::NextWithin(n, root)) {
        if (Is(n, "w:r")) {
            if (pugi::xml_node rPr = n.child("w:rPr"))
                m_replacedRunProperties.append_copy(rPr);
            break;
        }
    }

    // Ancestors of start are gathered by node hash, so the walk up from end can find the lowest
    // element holding both.
    QSet<size_t> startPath;
    for (pugi::xml_node a = start; a; a = a.parent())
        startPath.insert(a.hash_value());
    pugi::xml_node lca = end;
    pugi::xml_node b = end;
    // b becomes the child of that common ancestor on end's side, and a below the one on start's
    // side.
    while (lca && !startPath.contains(lca.hash_value())) {
        b = lca;
        lca = lca.parent();
    }
    if (!lca)
        return;
    pugi::xml_node a = start;
    while (a.parent() != lca)
        a = a.parent();
    // Ranges that start or end inside a table are left as they are; the text goes in front.
    auto blockOk = [&](pugi::xml_node n) { return n == start || n == end || Is(n, "w:p") || IsMarker(n); };
    // When the common ancestor is not inside a paragraph (body, cell), the range is replaced only
    // if both sides reach it through paragraphs or markers.
    if (!EnclosingParagraph(lca) && (!blockOk(a) || !blockOk(b)))
        return;

    pugi::xml_node keepAfter = start;
    // Moves every bookmark marker inside n to just after start, in order, then removes n; moved
    // markers are the same nodes, so the index still holds them.
    auto removeKeepingMarkers = [&](pugi::xml_node n) {
        std::vector<pugi::xml_node> markers;
        // The walk begins below n itself, so n is never counted as its own marker.
        for (pugi::xml_node d = docxtidy::NextWithin(n, n); d; d = docxtidy::NextWithin(d, n))
            if (IsBookmarkMarker(d))
                markers.push_back(d);
        for (pugi::xml_node m : markers) {
            start.parent().insert_move_after(m, keepAfter);
            keepAfter = m;
        }
        n.parent().remove_child(n);
    };
    // Collected first, then removed, as removing a node during the walk would lose its sibling
    // link. Property elements and bare bookmark markers stay.
    auto removeSiblings = [&](pugi::xml_node from, pugi::xml_node to, bool forward) {
        std::vector<pugi::xml_node> doomed;
        for (pugi::xml_node s = from; s && s != to; s = forward ? s.next_sibling() : s.previous_sibling())
            if (!Is(s, "w:pPr") && !Is(s, "w:rPr") && !Is(s, "w:tcPr") && !IsBookmarkMarker(s))
                doomed.push_back(s);
        for (pugi::xml_node s : doomed)
            removeKeepingMarkers(s);
    };

    // From start up to a, everything after each level is removed: the rest of start's run, then
    // the rest of its paragraph.
    for (pugi::xml_node n = start; n != a; n = n.parent())
        removeSiblings(n.next_sibling(), {}, true);
    // Whole blocks between the two sides, such as paragraphs in the middle of the range.
    removeSiblings(a.next_sibling(), b, true);
    // From end up to b, everything before each level: the opening of the paragraph where the range
    // ends.
    for (pugi::xml_node n = end; n != b; n = n.parent())
        removeSiblings(n.previous_sibling(), {}, false);

    // E.g. a range from the middle of paragraph 1 to the middle of paragraph 3: paragraph 2 went
    // above, and the rest of paragraph 3 now joins paragraph 1, which keeps its own properties.
    if (a != b && Is(a, "w:p") && Is(b, "w:p")) {
        std::vector<pugi::xml_node> rest;
        for (pugi::xml_node c = b.first_child(); c; c = c.next_sibling())
            if (!Is(c, "w:pPr"))
                rest.push_back(c);
        for (pugi::xml_node c : rest)
            a.append_move(c);
        lca.remove_child(b);
    }
    // The replacement text goes right after the start marker, where the removed content began.
    m_ip.parent = start.parent();
    m_ip.before = start.next_sibling();
}

// A new run at the insertion point, carrying the formatting the typed text takes.
pugi::xml_node DocxDocument::InsertRun()
{
    // A selected range is emptied first; otherwise formatting saved from an earlier replace is
    // discarded.
    if (m_ip.rangeStart)
        ReplaceSelectedRange();
    else
        m_replacedRunProperties.reset();
    NormaliseInsertionPoint();
    // The formatting is looked up before the new run stands next to the insertion point.
    const pugi::xml_node rPr = m_replacedRunProperties.first_child()
                                   ? m_replacedRunProperties.first_child()
                                   : ContextRunProperties();
    // The new run stands before the place, so the place is now just after it.
    pugi::xml_node run = m_ip.before ? m_ip.parent.insert_child_before("w:r", m_ip.before)
                                     : m_ip.parent.append_child("w:r");
    CopyRunProperties(rPr, run);
    // The saved formatting serves this run only; rPr was copied into the run before this reset.
    m_replacedRunProperties.reset();
    return run;
}

// ---------------------------------------------------------------------------------------------
// Typing
// ---------------------------------------------------------------------------------------------

void DocxDocument::TypeText(const QString &text)
{
    const QString safe = XmlSafe(text);
    // Nothing is inserted for text with no characters left, so a selected range then stays
    // selected.
    if (safe.isEmpty())
        return;
    pugi::xml_node run = InsertRun();
    QString pending;
    // Each stretch of plain text becomes one w:t; xml:space="preserve" keeps its leading and
    // trailing blanks.
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        pugi::xml_node t = run.append_child("w:t");
        t.append_attribute("xml:space") = "preserve";
        SetText(t, pending);
        pending.clear();
    };
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const QChar c = safe.at(i);
        // E.g. "a\tb\r\nc" gives w:t "a", w:tab, w:t "b", w:br, w:t "c"; CR LF counts as one line
        // break, while "\n\n" gives two.
        if (c == u'\t') {
            flush();
            run.append_child("w:tab");
        } else if (c == u'\r' || c == u'\n') {
            flush();
            run.append_child("w:br");
            if (c == u'\r' && i + 1 < safe.size() && safe.at(i + 1) == u'\n')
                ++i;
        } else {
            pending.append(c);
        }
    }
    flush();
    // Moves the place after the run, so the next typing continues the text.
    m_ip.parent = run.parent();
    m_ip.before = run.next_sibling();
}

// A field as five runs in order: begin, the code, separate, the shown result, end. Only the first
// may replace a selected range; each later run takes its formatting from the run just before it.
void DocxDocument::AddField(const QString &code, const QString &result)
{
    pugi::xml_node begin = InsertRun();
    begin.append_child("w:fldChar").append_attribute("w:fldCharType") = "begin";
    m_ip.parent = begin.parent();
    m_ip.before = begin.next_sibling();

    pugi::xml_node instr = InsertRun();
    pugi::xml_node it = instr.append_child("w:instrText");
    it.append_attribute("xml:space") = "preserve";
    SetText(it, code);
    m_ip.before = instr.next_sibling();

    pugi::xml_node sep = InsertRun();
    sep.append_child("w:fldChar").append_attribute("w:fldCharType") = "separate";
    m_ip.before = sep.next_sibling();

    pugi::xml_node shown = InsertRun();
    SetText(shown.append_child("w:t"), result);
    m_ip.before = shown.next_sibling();

    pugi::xml_node fin = InsertRun();
    fin.append_child("w:fldChar").append_attribute("w:fldCharType") = "end";
    m_ip.before = fin.next_sibling();
}

void DocxDocument::InsertPicture(const QByteArray &png, qint64 widthEmu, qint64 heightEmu)
{
    // Done on the first picture only: the highest wp:docPr id in the parts parsed so far, plus
    // one; later pictures count up from there.
    if (m_nextDrawingId == 0) {
        // Drawing ids must be unique in the document.
        int maxId = 0;
        for (auto &p : m_parts)
            for (pugi::xpath_node x : p->xml->select_nodes("//wp:docPr"))
                maxId = qMax(maxId, x.node().attribute("id").as_int());
        m_nextDrawingId = maxId + 1;
    }
    const int id = m_nextDrawingId++;
    // E.g. "word/media/graph1.png" beside a main part "word/document.xml", or graph2 when that
    // name is taken.
    const QString media = UniqueEntryName(FolderOf(m_mainName) + QStringLiteral("media/graph%1.png"));
    m_added.append({media, png});
    AddDefaultContentType(QStringLiteral("png"), QStringLiteral("image/png"));
    // The target is relative to the folder of the part that takes the picture, e.g.
    // "media/graph1.png" from "word/header1.xml".
    const QString target = media.mid(FolderOf(m_ipPart).size());
    // The relationship goes in the part that holds the insertion point, so a picture in a header
    // is named by the header's relationships.
    const QString rid = AddRelationship(m_ipPart, QString::fromLatin1(kImageRel), target);

    // Width and height are in EMU and appear both in the inline extent and in the picture's own
    // transform; the same id numbers docPr and cNvPr.
    const QString xml = QStringLiteral(
        "<w:drawing xmlns:w=\"%1\"><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
        "<wp:extent cx=\"%2\" cy=\"%3\"/><wp:docPr id=\"%4\" name=\"Graph %4\"/>"
        "<wp:cNvGraphicFramePr><a:graphicFrameLocks "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" noChangeAspect=\"1\"/>"
        "</wp:cNvGraphicFramePr>"
        "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
        "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:nvPicPr><pic:cNvPr id=\"%4\" name=\"%5\"/><pic:cNvPicPr/></pic:nvPicPr>"
        "<pic:blipFill><a:blip r:embed=\"%6\" xmlns:r=\"%7\"/><a:stretch><a:fillRect/></a:stretch>"
        "</pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%2\" cy=\"%3\"/>"
        "</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
        "</a:graphicData></a:graphic></wp:inline></w:drawing>")
        .arg(QString::fromLatin1(kMainNs)).arg(widthEmu).arg(heightEmu).arg(id)
        .arg(QFileInfo(media).fileName(), rid, QString::fromLatin1(kOfficeRelNs));
    pugi::xml_document fragment;
    const QByteArray utf8 = xml.toUtf8();
    fragment.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()));
    pugi::xml_node drawing = fragment.first_child();
    drawing.remove_attribute("xmlns:w");   // the part's root declares it

    pugi::xml_node run = InsertRun();
    // Copied into the part's tree because the fragment is local and freed on return.
    run.append_copy(drawing);
    m_ip.parent = run.parent();
    m_ip.before = run.next_sibling();
}

// ---------------------------------------------------------------------------------------------
// Page header and footer
// ---------------------------------------------------------------------------------------------

// The section properties of page 1: the first in the body, made when there are none.
pugi::xml_node DocxDocument::FirstSectionProperties()
{
    // The first section break in a paragraph comes before a body-level w:sectPr, so it is page
    // 1's; a body without one gets a new, empty w:sectPr at the end.
    pugi::xml_node body = FindPart(m_mainName)->xml->child("w:document").child("w:body");
    for (pugi::xml_node n = body.first_child(); n; n = n.next_sibling()) {
        if (Is(n, "w:p")) {
            if (pugi::xml_node s = n.child("w:pPr").child("w:sectPr"))
                return s;
        } else if (Is(n, "w:sectPr")) {
            return n;
        }
    }
    return body.append_child("w:sectPr");
}

void DocxDocument::SeekHeaderFooter(bool footer)
{
    pugi::xml_node sect = FirstSectionProperties();
    // With a distinct title page, page 1 shows the "first" header and footer; otherwise the
    // "default" ones.
    const char *kind = OnOff(sect.child("w:titlePg")) ? "first" : "default";
    const char *refName = footer ? "w:footerReference" : "w:headerReference";
    QString partName;
    // Only the first reference of the chosen kind is used; its id is looked up in the main part's
    // relationships.
    for (pugi::xml_node ref : sect.children(refName)) {
        if (Attr(ref, "w:type") != QLatin1String(kind))
            continue;
        const QString rid = Attr(ref, "r:id");
        for (pugi::xml_node r : RelationshipsOf(m_mainName).children("Relationship"))
            if (Attr(r, "Id") == rid)
                partName = ResolveTarget(m_mainName, Attr(r, "Target"));
        // A reference whose relationship or part is missing marks the document as damaged.
        if (partName.isEmpty() || !HasEntry(partName))
            throw MakeReportError(errDamagedFile);
        break;
    }

    const char *rootName = footer ? "w:ftr" : "w:hdr";
    if (partName.isEmpty()) {
        // Page 1 shows none: make one, laid out as the word processor's own header and footer.
        partName = UniqueEntryName(FolderOf(m_mainName)
                                   + (footer ? QStringLiteral("footer%1.xml")
                                             : QStringLiteral("header%1.xml")));
        const QString xml =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                           "<%1 xmlns:w=\"%2\" xmlns:r=\"%3\"><w:p><w:pPr><w:tabs>"
                           "<w:tab w:val=\"center\" w:pos=\"4680\"/>"
                           "<w:tab w:val=\"right\" w:pos=\"9360\"/></w:tabs></w:pPr></w:p></%1>")
                .arg(QString::fromLatin1(rootName), QString::fromLatin1(kMainNs),
                     QString::fromLatin1(kOfficeRelNs));
        // The new part is kept as added entry data, so LoadPart parses it below like any other
        // part.
        m_added.append({partName, xml.toUtf8()});
        const QString rid = AddRelationship(
            m_mainName, QString::fromLatin1(footer ? kFooterRel : kHeaderRel),
            partName.mid(FolderOf(m_mainName).size()));
        AddContentType(partName, QString::fromLatin1(footer ? kFooterType : kHeaderType));
        // The new reference goes first in the section properties and names the kind chosen above.
        pugi::xml_node ref = sect.prepend_child(refName);
        ref.append_attribute("w:type") = kind;
        ref.append_attribute("r:id") = rid.toUtf8().constData();
    }

    Part &part = LoadPart(partName);
    pugi::xml_node root = part.xml->child(rootName);
    if (!root)
        throw MakeReportError(errDamagedFile);
    m_ipPart = partName;
    pugi::xml_node p = root.child("w:p");
    // The existing first paragraph is typed into only when nothing but markers stands before it; a
    // table or other block first gets a new empty paragraph above it.
    if (!p || p != root.find_child([](pugi::xml_node n) { return !IsMarker(n); }))
        p = root.prepend_child("w:p");
    PlaceAtParagraphStart(p);
}

void DocxDocument::SeekPageOneHeader()
{
    SeekHeaderFooter(false);
}

void DocxDocument::SeekPageOneFooter()
{
    SeekHeaderFooter(true);
}

// ---------------------------------------------------------------------------------------------
// Writing the package
// ---------------------------------------------------------------------------------------------

QByteArray DocxDocument::ToPackage(const QDateTime &modified) const
{
    // A parsed part is written from its tree, without added indentation, in UTF-8; an entry never
    // parsed is copied as it was read.
    auto serialised = [this](const QString &name, const QByteArray &original) {
        for (const auto &p : m_parts) {
            if (p->name != name)
                continue;
            std::ostringstream out;
            p->xml->save(out, "", pugi::format_raw, pugi::encoding_utf8);
            const std::string s = out.str();
            return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
        }
        return original;
    };
    QList<ZipEntry> out;
    const QString types = QString::fromLatin1(kContentTypes);
    // The content types part goes first, then the package's entries and the added ones in the
    // order they were added.
    out.append({types, serialised(types, EntryData(types))});
    for (const QList<ZipEntry> *list : {&m_entries, &m_added})
        for (const ZipEntry &e : *list)
            if (e.name != types)
                out.append({e.name, serialised(e.name, e.data)});
    return WriteZipPackage(out, modified);
}
