// The direct list editor's lists: the 14 list commands of the source's list system, the table
// that holds up to 100 points of each, which lists the present source has, and the command
// texts built from the table (downloads and one-point defaults) or split back into it (replies).
#pragma once

#include <QString>
#include <QVector>
#include <array>

constexpr int kListCount = 14;      // lists 1..14; index 0 is unused
constexpr int kListPoints = 100;    // points 1..100 of a list; point 0 holds its count

// One entry of the list table: empty, a number or a text, as the grid, a reply or a file left it.
struct ListValue {
    enum class Kind { Empty, Number, Text };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text;

    static ListValue Num(double value);
    static ListValue Txt(const QString &text);
    bool isEmpty() const { return kind == Kind::Empty; }
    // A number as is; a text read leniently with a point (0 when no number leads); empty 0.
    double toNumber() const;
    // A text as is; a number in its shortest form with a point; empty "".
    QString toText() const;
    bool operator==(const ListValue &o) const;
};

// ListTable[k][p]: point p of list k; point 0 is the list's count.
using ListTable = std::array<std::array<ListValue, kListPoints + 1>, kListCount + 1>;

// The lists that hold waveform shape names (texts) rather than numbers.
bool IsShapeList(int k);

// Fills stems[1..14] with the command stems of the lists ("list:dwell", "inst:nsel 2;:list:volt").
void ListCommandTable(std::array<QString, kListCount + 1> &stems);
// The stem of list k (1..14), empty outside.
QString ListStem(int k);

// The count of list k: point 0 as a whole number, 0 when empty or negative, 100 at most.
int ListPointCount(const ListTable &table, int k);

// Sets every entry of the table, counts included, to the number 0 (File New).
void ClearListTable(ListTable &table);

// What decides which lists the present source has.
struct ListConfig {
    bool ac = true;             // output mode AC or AC+DC (not DC)
    bool multiPhase = false;    // multi-phase output
    bool splitPhase = false;    // a split-phase unit: phases A and C only
    bool advanced = false;      // the advanced-features option (shape lists)
};
// The configuration of the connected source (gSteadyState, gOptions, gModelIndex).
ListConfig CurrentListConfig();
// Whether list k belongs to a source of configuration c; the read-back, the defaults, the
// download and the grid's columns all ask this.
bool ListApplies(int k, const ListConfig &c);
// The lists that apply, in list order.
QVector<int> ApplicableLists(const ListConfig &c);

// The download command of list k from the table: the stem, a blank and the points separated by
// commas, numbers with the list's mask and a point. A numeric list with no points carries the
// single value 0; a shape list with no points has no command (empty text).
QString BuildListCommand(int k, const ListTable &table);
// The one-point default command of list k ("list:dwell 1", "list:freq 60.0" at 60 Hz); empty
// outside 1..14.
QString DefaultListCommand(int k);
// Sends the default command of every applicable list of the connected source, in list order.
void SendDefaultLists();

// Splits a comma-separated reply into points 1, 2, ... of list k (texts for shape lists, numbers
// read leniently for the others) and returns the number of points stored; an empty reply stores
// nothing and gives 0; items beyond the 100th are dropped. The count (point 0) is the caller's.
int ParseListReply(const QString &reply, int k, ListTable &table);
