/*
 * Turns the stored number of a spreadsheet cell into the text a Chinese Excel would show.
 * cellFormat first sorts a format id or custom code into date, number or General, and
 * formattedNumber then renders a value by that result. Whatever the date and number renderers do
 * not take falls back to General text, so a number still gives some text. generalNumber serves
 * values still in text form, and isoDateSerial goes the other way, from an ISO date to a serial,
 * with the same 1900 and 1904 day counts as the date renderer. Nothing is remembered between
 * calls.
 */
#include "cell_format.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <charconv>
#include <cmath>

namespace office {
namespace {

// A number as the General format shows it: whole numbers in full (a telephone number never in
// exponent form, never with ".0"), others with up to 15 significant digits.
QString numberText(double number) {
    // The bound keeps the full form to at most 21 digits: 13800138000 stays as it is, 1e21 goes on
    // to the exponent form. Fifteen digits also hide binary rounding, so 0.30000000000000004 reads
    // 0.3.
    if (number == std::trunc(number) && std::fabs(number) < 1e21) {
        return QString::number(number, 'f', 0);
    }
    return QString::number(number, 'g', 15);
}

// The built-in date and time formats as a Chinese Excel shows them.
QString builtInDateFormat(int id) {
    switch (id) {
    case 14:
        return QStringLiteral("yyyy/m/d");
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("yyyy/m/d h:mm");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("[h]:mm:ss");
    case 47:
        return QStringLiteral("mm:ss.0");
    case 27:
    case 36:
    case 50:
    case 52:
    case 57:
        return QStringLiteral("yyyy\"年\"m\"月\"");
    case 28:
    case 29:
    case 51:
    case 53:
    case 54:
    case 58:
        return QStringLiteral("m\"月\"d\"日\"");
    case 30:
        return QStringLiteral("m-d-yy");
    case 31:
        return QStringLiteral("yyyy\"年\"m\"月\"d\"日\"");
    case 32:
        return QStringLiteral("h\"时\"mm\"分\"");
    case 33:
        return QStringLiteral("h\"时\"mm\"分\"ss\"秒\"");
    case 34:
    case 55:
        // The half-day mark stays outside quotes, as formatDateTime looks for it in the bare code
        // and would copy it unchanged from inside them.
        return QStringLiteral("上午/下午h\"时\"mm\"分\"");
    case 35:
    case 56:
        return QStringLiteral("上午/下午h\"时\"mm\"分\"ss\"秒\"");
    default:
        return {};
    }
}

// A custom code formats dates when its first section, outside quotes, escapes and brackets,
// holds a date or time letter.
bool isDateCode(const QString& code) {
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (bracket) {
            if (c == QLatin1Char(']')) {
                // Only a letter directly after the bracket counts, so the F and digits of a locale
                // mark such as [$-F800] do not make a date.
                bracket = false;
            } else if (QStringLiteral("hHmMsS").contains(c) && code[i - 1] == QLatin1Char('[')) {
                return true; // elapsed time, [h]:mm
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // The character after these three is literal or padding, so the d in 0\d does not turn
            // a number into a date.
            ++i;
        } else if (c == QLatin1Char(';')) {
            // Later sections are not looked at: formatDateTime also stops at the first semicolon.
            return false;
        } else if (QStringLiteral("yYmMdDhHsS").contains(c)) {
            // The letter e is left out although formatDateTime prints it as a year; with it,
            // General and 0.00E+00 would count as dates.
            return true;
        }
    }
    return false;
}

const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};
// Monday comes first because QDate numbers the days of the week from Monday as 1.
const char* const kDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                             "Friday", "Saturday", "Sunday"};

// The serial date-time in the format code's first section.
QString formatDateTime(double serial, const QString& code, bool date1904) {
    // The whole part counts days and the fraction is the time of day, rounded to the nearest
    // second. Rounding can reach a full day: 0.999999 gives 86399.9, then 86400, which must become
    // midnight of the next day or the hour would read 24.
    auto days = static_cast<qint64>(std::floor(serial));
    auto seconds = static_cast<qint64>(std::llround((serial - std::floor(serial)) * 86400.0));
    if (seconds == 86400) {
        ++days;
        seconds = 0;
    }
    // Excel's 1900 system counts a 29 February 1900 that never was.
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, days < 61 ? 31 : 30);
    // In the 1900 system serial 59, counted from 31 December, is 28 February 1900, and serial 61,
    // counted from 30 December, is 1 March.
    const QDate date = base.addDays(days);
    if (!date.isValid()) {
        return numberText(serial);
    }
    const qint64 hour = seconds / 3600;
    const qint64 minute = seconds / 60 % 60;
    const qint64 second = seconds % 60;
    // Settled before the walk, because the mark usually follows the hour it changes: in h:mm AM/PM
    // the h is written first, and 13:05 must already give 1.
    const bool twelveHour = code.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive) ||
                            code.contains(QLatin1String("A/P"), Qt::CaseInsensitive) ||
                            code.contains(QStringLiteral("上午/下午"));
    const auto padded = [](qint64 value, qsizetype width) {
        return QString::number(value).rightJustified(width, QLatin1Char('0'));
    };

    QString out;
    // Tells whether the last date or time letter was an hour, which makes a following m mean
    // minutes.
    bool lastWasHour = false;
    for (qsizetype i = 0; i < code.size();) {
        const QChar c = code[i];
        const char16_t lower = c.toLower().unicode();
        // Length of the run of one letter in either case; it picks between forms such as m, mm and
        // mmm. The marks and quoted parts below advance by their own length instead.
        qsizetype run = 1;
        while (i + run < code.size() && code[i + run].toLower() == c.toLower()) {
            ++run;
        }
        if (c == QLatin1Char(';')) {
            break;
        }
        if (c == QLatin1Char('"')) {
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote takes the rest of the code as literal text; the index then passes
            // the end and the loop stops.
            const qsizetype end = close < 0 ? code.size() : close;
            out += code.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < code.size()) {
            out += code[i + 1];
            i += 2;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            const QString inner = code.mid(i + 1, close < 0 ? 0 : close - i - 1).toLower();
            // One letter repeated is elapsed time, counted over the whole days too: 1.5 under
            // [h]:mm gives 36:00. Other brackets, such as colours and locales, print nothing. The
            // test for empty comes first because inner[0] is read next.
            if (!inner.isEmpty() && inner.count(inner[0]) == inner.size()) {
                const qint64 total = days * 86400 + seconds;
                const qint64 value = inner[0] == u'h'   ? total / 3600
                                     : inner[0] == u'm' ? total / 60
                                                        : total;
                out += padded(value, inner.size());
                lastWasHour = inner[0] == u'h';
            }
            i = close < 0 ? code.size() : close + 1;
            continue;
        }
        // Taken whole before the switch, which would read the M of the mark as a month or minutes.
        if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
            continue;
        }
        if (code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
            i += 3;
            continue;
        }
        if (code.mid(i, 5) == QStringLiteral("上午/下午")) {
            out += hour < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
            i += 5;
            continue;
        }
        switch (lower) {
        case u'y':
        case u'e':
            out += run <= 2 ? padded(date.year() % 100, 2) : QString::number(date.year());
            break;
        case u'm': {
            // Minutes right after hours or right before seconds, the month otherwise.
            qsizetype next = i + run;
            // Looks past separators for the next telling letter. In yyyy/m/d h:mm the first m
            // meets d and is the month, the second follows h and is minutes; in mm:ss the m meets
            // s. A quote ends the search, so m before a quoted unit is the month unless an hour
            // came before it.
            while (next < code.size() && !QStringLiteral("yYdDhHsS\"").contains(code[next])) {
                ++next;
            }
            const bool minutes =
                lastWasHour || (next < code.size() && code[next].toLower() == u's');
            if (minutes) {
                out += padded(minute, std::min<qsizetype>(run, 2));
            } else if (run <= 2) {
                out += padded(date.month(), run);
            } else {
                const QString name = QString::fromLatin1(kMonths[date.month() - 1]);
                // January gives Jan for mmm, January for mmmm and J for longer runs.
                out += run == 3 ? name.left(3) : run == 4 ? name : name.left(1);
            }
            break;
        }
        case u'd':
            if (run <= 2) {
                out += padded(date.day(), run);
            } else {
                const QString name = QString::fromLatin1(kDays[date.dayOfWeek() - 1]);
                out += run == 3 ? name.left(3) : name;
            }
            break;
        case u'h':
            // On the twelve-hour clock 0 and 12 both show as 12, and 13 as 1.
            out += padded(twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour,
                          std::min<qsizetype>(run, 2));
            break;
        case u's':
            out += padded(second, std::min<qsizetype>(run, 2));
            break;
        default:
            out += code.mid(i, run);
            break;
        }
        // Separators and literals leave the flag alone, so the colon in h:mm or a quoted unit
        // after h does not hide the hour from the m that follows.
        if (lower == u'h' || lower == u'y' || lower == u'd' || lower == u'm' || lower == u's') {
            lastWasHour = lower == u'h';
        }
        i += run;
    }
    return out;
}

// The built-in number formats that are no dates.
QString builtInNumberFormat(int id) {
    switch (id) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
    case 37:
    case 38:
        return QStringLiteral("#,##0");
    case 4:
    case 39:
    case 40:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    default:
        return {};
    }
}

// The section of a code that shows `value`: positive;negative;zero;text. The sign goes when
// the negative section is the code's own.
QString sectionFor(const QString& code, double value, bool* showSign) {
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('\\') && i + 1 < code.size()) {
            // The backslash is kept with its character, and quotes stay as well, because
            // formatPlainNumber parses the chosen section again and must still see them as
            // literals.
            current += c;
            current += code[++i];
            continue;
        } else if (!quoted && c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // Added even when empty, so there is at least one section and sections[0] exists.
    sections << current;
    *showSign = value < 0;
    if (value < 0 && sections.size() >= 2) {
        *showSign = false;
        // With 0;(0) the value -5 comes out as (5): the digits are written from the absolute value
        // and the section brings its own mark.
        return sections[1];
    }
    if (value == 0 && sections.size() >= 3) {
        // A zero needs three sections to get one of its own; with fewer it uses the first.
        return sections[2];
    }
    return sections[0];
}

// Digits, decimals, grouping, percent and literal text; nothing for what the reader leaves
// in General form (exponents, fractions).
std::optional<QString> formatPlainNumber(double value, const QString& code) {
    // First reads the section into tokens, then rounds the digits, then lays them into the places.
    // Throughout, pattern and literals must grow together, since one index reads both.
    bool showSign = false;
    const QString section = sectionFor(code, value, &showSign);
    // Pattern tokens: a placeholder ('0', '#', '?'), the point, or a literal character.
    QString pattern;
    QString literals; // per pattern position: the literal, or a null char for a token
    int integerPlaces = 0;
    // The '0' and '?' places set the least number of integer digits. For decimals it is the
    // position of the last such place: 0.0# has two decimals and keeps one, so 1.5 reads 1.5 and 2
    // reads 2.0.
    int integerZeros = 0;
    int decimals = 0;
    int decimalZeros = 0;
    bool point = false;
    bool grouping = false;
    bool percent = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) {
            const qsizetype close = section.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? section.size() : close;
            for (qsizetype j = i + 1; j < end; ++j) {
                // The letter L marks a literal, so a quoted point or zero is not mistaken for a
                // token when the pattern is searched later.
                pattern += QLatin1Char('L');
                literals += section[j];
            }
            i = end;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            pattern += QLatin1Char('L');
            literals += section[++i];
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = section.indexOf(QLatin1Char(']'), i);
            i = close < 0 ? section.size() : close; // colours, locales, conditions
        } else if (c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // padding to a character's width, fill: no text of their own
            if (c == QLatin1Char('_')) {
                pattern += QLatin1Char('L');
                literals += QLatin1Char(' ');
            }
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?')) {
            pattern += c;
            literals += QChar();
            if (point) {
                ++decimals;
                decimalZeros = c != QLatin1Char('#') ? decimals : decimalZeros;
            } else {
                ++integerPlaces;
                integerZeros += c != QLatin1Char('#') ? 1 : 0;
            }
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            pattern += c;
            literals += QChar();
        } else if (c == QLatin1Char(',') && integerPlaces > 0 && !point) {
            grouping = true;
        } else if (c == QLatin1Char('%')) {
            percent = true;
            pattern += QLatin1Char('L');
            literals += c;
        } else if (c == QLatin1Char('E') || c == QLatin1Char('e') || c == QLatin1Char('/')) {
            // Exponents and fractions return nothing, and formattedNumber then writes the value in
            // General form.
            return std::nullopt;
        } else if (c == QLatin1Char('@')) {
            return std::nullopt;
        } else {
            pattern += QLatin1Char('L');
            literals += c;
        }
    }
    // A section with literals alone has no place for the digits.
    if (integerPlaces == 0 && decimals == 0) {
        return std::nullopt;
    }
    // The sign is put back at the very end. A percent sign scales the value before rounding: 0.256
    // under 0% becomes 25.6 and reads 26%.
    const double shown = std::fabs(percent ? value * 100 : value);
    if (!std::isfinite(shown) || shown >= 1e21) {
        return std::nullopt;
    }
    QString digits = QString::number(shown, 'f', decimals);
    QString whole = digits.section(QLatin1Char('.'), 0, 0);
    QString fraction = digits.section(QLatin1Char('.'), 1);
    // Optional decimals drop their trailing zeros; optional integer digits their lone zero.
    while (fraction.size() > decimalZeros && fraction.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
    }
    // Under #.## the value 0.5 reads .5, while 0.## keeps the zero.
    if (whole == QLatin1String("0") && integerZeros == 0) {
        whole.clear();
    }
    // Padding comes before grouping so that added zeros get commas too: 7 under 0,000 becomes 0007
    // and then 0,007.
    whole = whole.rightJustified(integerZeros, QLatin1Char('0'));
    if (grouping) {
        // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567
        // and then 1,234,567.
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3) {
            whole.insert(at, QLatin1Char(','));
        }
    }

    // The integer part fills its placeholders from the right (literals between digits, as in
    // 000-0000, stay in place); digits beyond them go before the first.
    QString out;
    const qsizetype pointAt = pattern.indexOf(QLatin1Char('.'));
    const qsizetype integerEnd = pointAt < 0 ? pattern.size() : pointAt;
    qsizetype firstPlace = -1;
    qsizetype lastIntegerPlace = -1;
    for (qsizetype i = 0; i < integerEnd; ++i) {
        if (pattern[i] != QLatin1Char('L')) {
            firstPlace = firstPlace < 0 ? i : firstPlace;
            lastIntegerPlace = i;
        }
    }
    // Text ahead of the first digit place, such as a currency sign, goes out first. Without any
    // integer place, as in .00, that is all the text before the point.
    for (qsizetype i = 0; i < (firstPlace < 0 ? integerEnd : firstPlace); ++i) {
        out += literals[i];
    }
    QString integerText;
    // Grouped digits go in as one piece, since their commas no longer match the places one to one;
    // only literals after the last place follow them.
    if (grouping || firstPlace < 0) {
        integerText = whole;
        for (qsizetype i = firstPlace < 0 ? integerEnd : lastIntegerPlace + 1; i < integerEnd;
             ++i) {
            integerText += literals[i];
        }
    } else {
        // 5551234 under 000-0000 fills 1234 from the right, passes the dash with three digits left
        // and gives 555-1234. The first place takes whatever remains, so 12345678 gives 1234-5678.
        qsizetype next = whole.size();
        for (qsizetype i = integerEnd - 1; i >= firstPlace; --i) {
            if (pattern[i] == QLatin1Char('L')) {
                // A literal between places is dropped once the digits run out, so 1234 under
                // ###-#### has no leading dash; literals behind the last place stay.
                if (next > 0 || i > lastIntegerPlace) {
                    integerText.prepend(literals[i]);
                }
            } else if (i == firstPlace) {
                integerText.prepend(whole.left(next));
                next = 0;
            } else if (next > 0) {
                integerText.prepend(whole[--next]);
            }
        }
    }
    out += integerText;
    if (pointAt >= 0) {
        // The point goes with its decimals: 5 under 0.## reads 5, not 5 with a bare point.
        out += fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction;
        for (qsizetype i = pointAt + 1; i < pattern.size(); ++i) {
            if (pattern[i] == QLatin1Char('L')) {
                out += literals[i];
            }
        }
    }
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    // A value rounded to nothing loses its sign: -0.001 under 0.00 reads 0.00. Otherwise the minus
    // stands before any leading literal, as in -$5.
    if (showSign && out.contains(nonZero)) {
        out.prepend(QLatin1Char('-'));
    }
    return out;
}

bool isGeneral(const QString& code) {
    // A lone @ is the text format, and the code may carry General under its Chinese name.
    const QString bare = code.trimmed();
    return bare.isEmpty() || bare.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ||
           bare == QStringLiteral("G/通用格式") || bare == QLatin1String("@");
}

} // namespace

CellFormat cellFormat(int id, const QString& custom) {
    // A custom code wins over the id, which is used only when there is none.
    QString code = custom.isEmpty() ? builtInDateFormat(id) : custom;
    // The system's long date and time: what a Chinese desktop shows.
    if (code.contains(QLatin1String("[$-F800]"), Qt::CaseInsensitive)) {
        return {CellFormat::Kind::Date, QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")};
    }
    if (code.contains(QLatin1String("[$-F400]"), Qt::CaseInsensitive)) {
        return {CellFormat::Kind::Date, QStringLiteral("h:mm:ss")};
    }
    if (!code.isEmpty() && isDateCode(code)) {
        return {CellFormat::Kind::Date, code};
    }
    if (custom.isEmpty()) {
        code = builtInNumberFormat(id);
    }
    if (isGeneral(code)) {
        // Also reached by ids that neither built-in table lists.
        return {};
    }
    return {CellFormat::Kind::Number, code};
}

QString generalNumber(std::string_view value) {
    // Whole numbers of up to 15 digits, most cells of a list, read as they are.
    const bool negative = !value.empty() && value.front() == '-';
    const std::string_view digits = value.substr(negative ? 1 : 0);
    // A leading zero sends 007 to the parser below, which gives 7. Longer values go there too, and
    // 1.38E10 comes back as 13800000000.
    if (!digits.empty() && digits.size() <= 15 && (digits.size() == 1 || digits.front() != '0') &&
        digits.find_first_not_of("0123456789") == std::string_view::npos) {
        return QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size()));
    }
    double number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(number)) {
        // Text that is not wholly a finite number, such as 12a or 1e999, is handed back unchanged.
        return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    }
    return numberText(number);
}

QString formattedNumber(double value, const CellFormat& format, bool date1904) {
    // Negative serials and those past the last day of 9999 are written as plain numbers, as is a
    // number code that formatPlainNumber turns down.
    if (format.kind == CellFormat::Kind::Date && value >= 0 && value < 2958466) {
        return formatDateTime(value, format.code, date1904); // up to 9999-12-31
    }
    if (format.kind == CellFormat::Kind::Number) {
        if (auto text = formatPlainNumber(value, format.code)) {
            return *text;
        }
    }
    return numberText(value);
}

std::optional<double> isoDateSerial(std::string_view text, bool date1904) {
    const QString iso = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    QDateTime moment = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!moment.isValid()) {
        // Text without a readable time is tried as a date alone and placed at midnight; if that
        // fails too, there is no serial.
        const QDate date = QDate::fromString(iso, Qt::ISODate);
        if (!date.isValid()) {
            return std::nullopt;
        }
        moment = QDateTime(date, QTime(0, 0));
    }
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    qint64 days = base.daysTo(moment.date());
    // Mirrors the base chosen in formatDateTime: 28 February 1900 lies 60 days after the base and
    // becomes 59, while 1 March stays 61.
    if (!date1904 && days < 61) {
        --days; // Excel's 1900 system counts a 29 February 1900 that never was
    }
    // The time is a fraction of the day in milliseconds, so noon on 1 January 2024 gives 45292.5
    // in the 1900 system.
    return static_cast<double>(days) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace office
