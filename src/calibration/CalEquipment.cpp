// The "Calibration Equipment" settings of the calibration windows, one key set a window.
#include "calibration/CalEquipment.h"

#include <cmath>
#include <functional>
#include <vector>

#include "platform/AppSettings.h"
#include "platform/MsgBox.h"

namespace {

// A key read into the record: false with the reason when the stored text cannot be taken.
using KeyReader = std::function<bool(CalEquipmentRec &, const QString &text, QString &reason)>;
using KeyWriter = std::function<QString(const CalEquipmentRec &)>;

struct KeyRow {
    QString key;
    QString defaultText;
    KeyReader read;
    KeyWriter write;   // empty: the window reads the key but never writes it
};

// A stored address: a whole number of 16 bits (a fraction rounds, halves to even).
KeyRow AddressRow(int row)
{
    return {QStringLiteral("Address%1").arg(row), QStringLiteral("0"),
            [row](CalEquipmentRec &rec, const QString &text, QString &reason) {
                bool ok = false;
                const double value = text.trimmed().toDouble(&ok);   // stored text carries a point
                if (!ok || !std::isfinite(value)) {
                    reason = QStringLiteral("Type mismatch");
                    return false;
                }
                const double whole = std::nearbyint(value);
                if (whole < -32768 || whole > 32767) {
                    reason = QStringLiteral("Overflow");
                    return false;
                }
                rec.Address[row] = int(whole);
                return true;
            },
            [row](const CalEquipmentRec &rec) { return QString::number(rec.Address[row]); }};
}

// A text field of the record, read and written as it stands.
KeyRow TextRow(const QString &key, const QString &defaultText, QString CalEquipmentRec::*field)
{
    return {key, defaultText,
            [field](CalEquipmentRec &rec, const QString &text, QString &) {
                rec.*field = text;
                return true;
            },
            [field](const CalEquipmentRec &rec) { return rec.*field; }};
}

// A text field of equipment row row.
KeyRow RowTextRow(const char *stem, int row, std::array<QString, 4> CalEquipmentRec::*field)
{
    return {QLatin1String(stem) + QString::number(row), QString(),
            [field, row](CalEquipmentRec &rec, const QString &text, QString &) {
                (rec.*field)[row] = text;
                return true;
            },
            [field, row](const CalEquipmentRec &rec) { return (rec.*field)[row]; }};
}

std::vector<KeyRow> ReportWindowRows()
{
    std::vector<KeyRow> rows = {TextRow(QStringLiteral("Cal Technician"), QString(), &CalEquipmentRec::Technician)};
    for (int row = 0; row < 4; ++row) {
        rows.push_back(RowTextRow("Make", row, &CalEquipmentRec::Make));
        rows.push_back(RowTextRow("Model", row, &CalEquipmentRec::Model));
        rows.push_back(RowTextRow("Serial", row, &CalEquipmentRec::Serial));
        rows.push_back(RowTextRow("Cal Date", row, &CalEquipmentRec::CalDate));
    }
    rows.push_back(TextRow(QStringLiteral("Shunt Factor"), QStringLiteral("0.100"), &CalEquipmentRec::ShuntFactor));
    return rows;
}

std::vector<KeyRow> Rows(CalEquipmentKeys keys)
{
    switch (keys) {
    case CalEquipmentKeys::MeasurementWindow:
        return {AddressRow(0), AddressRow(1),
                {QStringLiteral("Shunt Factor"), QStringLiteral("1.000000"),
                 [](CalEquipmentRec &rec, const QString &text, QString &) {
                     rec.ShuntFactor = text;
                     return true;
                 },
                 nullptr}};
    case CalEquipmentKeys::ReportWindow:
        return ReportWindowRows();
    }
    return {};
}

} // namespace

void LoadCalEquipment(CalEquipmentRec &rec, CalEquipmentKeys keys)
{
    const QString section = QLatin1String(kCalEquipmentSection);
    for (const KeyRow &row : Rows(keys)) {
        QString reason;
        if (!row.read(rec, GetSetting(section, row.key, row.defaultText), reason))
            MsgBox(reason + QStringLiteral("\r\nE1047"), vbCritical);
    }
}

void SaveCalEquipment(const CalEquipmentRec &rec, CalEquipmentKeys keys)
{
    const QString section = QLatin1String(kCalEquipmentSection);
    for (const KeyRow &row : Rows(keys))
        if (row.write)
            SaveSetting(section, row.key, row.write(rec));
    // The store is written as a whole; a failure is reported once.
    QString reason;
    if (!SyncSettings(&reason))
        MsgBox(reason + QStringLiteral("\r\nE1048"), vbCritical);
}
