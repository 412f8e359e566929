// Number, text and window helpers.
#include "link/Helpers.h"

#include <QGuiApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QLocale>
#include <QPalette>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QVarLengthArray>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "platform/StringTable.h"
#include "platform/ProgressWindow.h"

// ---------------------------------------------------------------------------------------------
// Digit masks
// ---------------------------------------------------------------------------------------------

namespace {

// A value as decimal digits: value = 0.d1d2d3... x 10^pointPos.
struct DecimalDigits {
    bool negative = false;
    std::string digits;     // significant digits, no leading zero (empty for 0)
    int pointPos = 0;       // digits before the decimal point
};

// The value's decimal digits with the given number of significant digits, produced without
// the C library's locale (the C locale of a Qt program follows the user's).
DecimalDigits ToDigits(double value, int significant)
{
    DecimalDigits d;
    d.negative = std::signbit(value);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific, significant - 1);
    const char *const e = std::find(buf, res.ptr, 'e');
    for (const char *p = buf; p < e; ++p)
        if (*p != '.')
            d.digits += *p;
    // The exponent is written with its sign ("e+02", "e-05"); the converter takes no plus.
    const char *exponent = e + 1;
    if (exponent < res.ptr && *exponent == '+')
        ++exponent;
    int power = 0;
    std::from_chars(exponent, res.ptr, power);
    d.pointPos = power + 1;
    const auto last = d.digits.find_last_not_of('0');
    d.digits.erase(last == std::string::npos ? 0 : last + 1);
    if (d.digits.empty())
        d.pointPos = 0;
    return d;
}

// Rounds to the given number of decimals, halves away from zero.
void RoundDigits(DecimalDigits &d, int decimals)
{
    const int keep = d.pointPos + decimals;
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.erase(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (d.digits[i] != '9') {
                ++d.digits[i];
                break;
            }
            d.digits[i] = '0';
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    const auto last = d.digits.find_last_not_of('0');
    d.digits.erase(last == std::string::npos ? 0 : last + 1);
}

// The digit placeholders of a mask and the literal text around them.
struct MaskParts {
    QString prefix, suffix;
    int minInteger = 0;     // whole-part digits always shown ("0" placeholders from the first)
    int minDecimals = 0;    // decimals always shown (up to the last "0" placeholder)
    int maxDecimals = 0;
    bool placeholders = false;
};

bool IsPlaceholder(QChar c)
{
    return c == u'#' || c == u'0' || c == u'.' || c == u',';
}

MaskParts ParseMask(const QString &mask)
{
    MaskParts m;
    int start = 0;
    while (start < mask.size() && !IsPlaceholder(mask[start]))
        ++start;
    int end = start;
    while (end < mask.size() && IsPlaceholder(mask[end]))
        ++end;
    m.prefix = mask.left(start);
    m.suffix = mask.mid(end);
    const QString section = mask.mid(start, end - start);
    m.placeholders = section.contains(u'#') || section.contains(u'0');
    const int point = section.indexOf(u'.');
    const QString whole = QString(point < 0 ? section : section.left(point)).remove(u',');
    const QString fraction = point < 0 ? QString() : section.mid(point + 1).remove(u'.').remove(u',');
    const int firstZero = whole.indexOf(u'0');
    m.minInteger = firstZero < 0 ? 0 : static_cast<int>(whole.size()) - firstZero;
    m.minDecimals = static_cast<int>(fraction.lastIndexOf(u'0')) + 1;
    m.maxDecimals = static_cast<int>(fraction.size());
    return m;
}

// The parts of a mask, parsed once: a program formats with a handful of masks, each many times.
MaskParts ParsedMask(const QString &mask)
{
    thread_local QHash<QString, MaskParts> parsed;
    const auto known = parsed.constFind(mask);
    if (known != parsed.constEnd())
        return *known;
    if (parsed.size() >= 256)
        parsed.clear();
    return *parsed.insert(mask, ParseMask(mask));
}

QString ApplyMask(double value, int significant, const QString &mask, QChar decimalChar)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const MaskParts m = ParsedMask(mask);
    if (!m.placeholders) {
        // No digit mask: the number in its general form.
        QString general = QString::number(value, 'g', significant);
        return m.prefix + general.replace(u'.', decimalChar) + m.suffix;
    }
    DecimalDigits d = ToDigits(value, significant);
    RoundDigits(d, m.maxDecimals);
    const int digitCount = static_cast<int>(d.digits.size());
    auto digitAt = [&](int at) { return at >= 0 && at < digitCount ? d.digits[size_t(at)] : '0'; };

    // Put together in place, the one string made once.
    QVarLengthArray<QChar, 48> text;
    text.append(m.prefix.constData(), m.prefix.size());
    // A value that rounds to zero carries no sign.
    if (d.negative && digitCount > 0)
        text.append(QChar(u'-'));
    // The whole part, its digits then zeros up to the point, after the zeros the mask requires.
    const int wholeDigits = std::max(d.pointPos, 0);
    for (int i = wholeDigits; i < m.minInteger; ++i)
        text.append(QChar(u'0'));
    for (int i = 0; i < wholeDigits; ++i)
        text.append(QLatin1Char(digitAt(i)));
    // The decimals up to the mask's most, less trailing zeros beyond the ones it requires.
    int decimals = m.maxDecimals;
    while (decimals > m.minDecimals && digitAt(d.pointPos + decimals - 1) == '0')
        --decimals;
    if (decimals > 0) {
        text.append(decimalChar);
        for (int i = 0; i < decimals; ++i)
            text.append(QLatin1Char(digitAt(d.pointPos + i)));
    }
    text.append(m.suffix.constData(), m.suffix.size());
    return QString(text.constData(), text.size());
}

QChar LocaleDecimalChar()
{
    // Asked for every number shown: looked up again only when the default locale changes.
    thread_local QLocale known(QLocale::c());
    thread_local QChar point;
    const QLocale now;
    if (point.isNull() || now != known) {
        const QString text = now.decimalPoint();
        point = text.isEmpty() ? QChar(u'.') : text.at(0);
        known = now;
    }
    return point;
}

} // namespace

// The point is written directly instead of replacing the locale's character afterwards: that
// way a command never carries a comma, also before start-up has noted the locale.
QString FormatNumber(double value, const QString &mask)
{
    return ApplyMask(value, 15, mask, u'.');
}

QString FormatNumber(float value, const QString &mask)
{
    return ApplyMask(value, 7, mask, u'.');
}

QString FormatLocaleNumber(double value, const QString &mask)
{
    return ApplyMask(value, 15, mask, LocaleDecimalChar());
}

QString FormatLocaleNumber(float value, const QString &mask)
{
    return ApplyMask(value, 7, mask, LocaleDecimalChar());
}

// ---------------------------------------------------------------------------------------------
// Lenient conversions
// ---------------------------------------------------------------------------------------------

namespace {

bool TryParseNumber(const QString &text, double &value)
{
    const QString t = text.trimmed();
    value = 0;
    if (t.isEmpty())
        return false;
    QLocale user;
    user.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double v = user.toDouble(t, &ok);
    if (!ok) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        v = c.toDouble(t, &ok);
    }
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace

bool TryParseSingle(const QString &text, float &value)
{
    double v = 0;
    value = 0;
    if (!TryParseNumber(text, v) || std::fabs(v) > std::numeric_limits<float>::max())
        return false;
    value = static_cast<float>(v);
    return true;
}

float ParseSingle(const QString &text)
{
    float v = 0;
    TryParseSingle(text, v);
    return v;
}

double ParseDouble(const QString &text)
{
    double v = 0;
    TryParseNumber(text, v);
    return v;
}

bool IsNonFiniteNumberText(const QString &text)
{
    static const QRegularExpression kNoNumber(QStringLiteral("^[+-]?(nan|inf(inity)?|\\d+\\.#(inf|ind|qnan|snan))\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString t = text.trimmed();
    if (kNoNumber.match(t).hasMatch())
        return true;
    double value = 0;
    bool overflow = false;
    TryLeadingNumber(t, value, &overflow);
    return overflow;
}

QString ShortestSingleText(float value)
{
    if (!std::isfinite(value))
        value = 0; // no record holds one; a file must stay readable
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(static_cast<double>(value), 'g', 9);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

// ---------------------------------------------------------------------------------------------
// Text and platform facts
// ---------------------------------------------------------------------------------------------

QString FileNameFromPath(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return cut < 0 ? path : path.mid(cut + 1);
}

void AtNextZone(QString &line, const QString &item)
{
    line += QString(kPrintZone - line.size() % kPrintZone, QLatin1Char(' '));
    line += item;
}

bool IsDoubleByteCodePage()
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------

QPoint CentredPosition(const QRect &available, const QSize &frame)
{
    const int x = available.x() + (available.width() - frame.width()) / 2;
    const int y = available.y() + (available.height() - frame.height()) / 2;
    // A window larger than the area keeps its title bar reachable.
    return {std::max(x, available.x()), std::max(y, available.y())};
}

void CentreForm(QWidget *window)
{
    if (!window)
        return;
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window->move(CentredPosition(screen->availableGeometry(), window->frameGeometry().size()));
}

void ShowProgress(int percent)
{
    ProgressWindow *form = ProgressForm();
    const int p = std::clamp(percent, 0, 100);
    form->ProgressBar1->setValue(p);
    form->lblPercent->setText(QString::number(p));
    form->lblPercent->repaint();
}

void HideProgress()
{
    ProgressWindow *form = ProgressForm();
    form->ProgressBar1->setValue(0);
    form->lblPercent->setText(QStringLiteral("0"));
    form->hide();
}

void ShowOutputState(QWidget *window)
{
    if (!window)
        return;
    const bool on = gSteadyState.OutputOn == 1;
    if (auto *img = window->findChild<QWidget *>(QStringLiteral("imgOutput")))
        img->setVisible(on);
    if (auto *lbl = window->findChild<QLabel *>(QStringLiteral("lblOutput"))) {
        lbl->setText(LoadResString(on ? 1120 : 1121));
        QPalette pal = lbl->palette();
        pal.setColor(QPalette::WindowText, on ? QColor(0xFF, 0, 0) : QColor(0, 0, 0));
        lbl->setPalette(pal);
    }
}

QWidget *CreateOutputIndicator(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    QPixmap lamp(16, 16);
    lamp.fill(Qt::transparent);
    {
        QPainter p(&lamp);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xFF, 0, 0));
        p.setPen(Qt::darkRed);
        p.drawEllipse(1, 1, 14, 14);
    }
    auto *img = new QLabel(box);
    img->setObjectName(QStringLiteral("imgOutput"));
    img->setPixmap(lamp);
    auto *lbl = new QLabel(QStringLiteral("Output ON"), box);
    lbl->setObjectName(QStringLiteral("lblOutput"));
    row->addWidget(img);
    row->addWidget(lbl);
    row->addStretch();
    return box;
}
