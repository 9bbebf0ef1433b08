/*
 * Carries out the report command: checks that one source and at least one output were asked for,
 * builds a filter from the options, gathers the batch record from CSV logs or a log database,
 * writes the HTML and PDF files, then prints a JSON event or a one-line summary. Every refusal
 * throws Exit, with kNoAnswer when the source could not be reached and kUsage otherwise.
 * reportAsked parses the arguments before any application object exists, so the caller can decide
 * which kind to create.
 */
#include "reportcommand.h"

#include "common/linetext.h"
#include "common/nativepath.h"
#include "databasecommands.h"
#include "jsonobject.h"
#include "production/portnames.h"
#include "render/batchhtml.h"
#include "render/batchsources.h"
#include "render/batchwriter.h"
#include "report/batchfilter.h"
#include "report/batchjson.h"
#include "terminal.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

using at89::common::NativePath;
using at89::report::BatchFilter;
using at89::report::BatchRecord;

namespace at89::cli {

namespace {

QString option(const QCommandLineParser& parser, const char* name)
{
    return parser.value(QLatin1String(name));
}

// Throws Exit kUsage when parseMoment does not accept the text; the message quotes the text
// through printable.
qint64 momentOption(const QCommandLineParser& parser, const char* name)
{
    const QString text = option(parser, name);
    const std::optional<qint64> moment = report::parseMoment(text);
    if (!moment)
        throw Exit { kUsage,
            QCoreApplication::translate("cli",
                "--%1 \"%2\" is no time: give it as ISO 8601, 2026-12-13 or "
                "2026-12-13T08:00 (local time) or 2026-12-13T08:00Z (UTC).")
                .arg(QLatin1String(name), common::printable(text)) };
    return *moment;
}

// Unset --job-file and --station leave empty strings; --since and --until change the filter only
// when given, otherwise it keeps its own defaults.
BatchFilter filterOf(const QCommandLineParser& parser)
{
    BatchFilter filter;
    filter.jobFile = option(parser, "job-file");
    filter.station = option(parser, "station");
    if (parser.isSet(QStringLiteral("since")))
        filter.sinceMs = momentOption(parser, "since");
    if (parser.isSet(QStringLiteral("until")))
        filter.untilMs = momentOption(parser, "until");
    return filter;
}

// args[0] is the command word, so the rest are log files; a database error marked unreachable
// exits with kNoAnswer, any other with kUsage.
BatchRecord gather(const Invocation& call, const BatchFilter& filter)
{
    render::BatchSources sources;
    const QString url = option(call.parser, "log-db");
    if (!url.isEmpty())
        sources.database = databaseUri(url, {});
    for (const QString& log : call.args.mid(1))
        sources.logs << NativePath::fromArgument(log);
    auto record = render::gatherBatchRecord(sources, filter);
    if (!record)
        throw Exit { record.error().unreachable ? kNoAnswer : kUsage, record.error().message };
    return std::move(record).value();
}

std::optional<NativePath> fileOption(const QCommandLineParser& parser, const char* name)
{
    if (!parser.isSet(QLatin1String(name)))
        return std::nullopt;
    return NativePath::fromArgument(option(parser, name));
}

// QJsonDocument holds only arrays and objects, so the value is serialized as a one-element compact
// array and its brackets are cut off: 0.5 becomes "[0.5]", then "0.5".
QByteArray jsonValue(const QJsonValue& value)
{
    // A document holds an array or an object: the value goes in an array of one.
    const QByteArray array = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

// Parses with the tool's own option table; a failed parse answers false, so a mistyped option
// never counts as the report.
bool reportAsked(const QStringList& arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    return parser.parse(arguments)
        && parser.positionalArguments().value(0) == QLatin1String("report");
}

int runReport(const Invocation& call)
{
    const QCommandLineParser& parser = call.parser;
    const bool database = parser.isSet(QStringLiteral("log-db"));
    const QStringList logs = call.args.mid(1);
    const std::optional<NativePath> html = fileOption(parser, "html");
    const std::optional<NativePath> pdf = fileOption(parser, "pdf");
    const bool json = parser.isSet(QStringLiteral("json"));
    // database == !logs.isEmpty() holds when both sources or neither are given, which refuses both
    // cases; without --html, --pdf or --json there would be nothing to produce.
    if (database == !logs.isEmpty() || (!html && !pdf && !json))
        throw Exit { kUsage,
            QCoreApplication::translate("cli",
                "Usage: at89c2051-cli report LOG.csv... or report --log-db URL, with --html "
                "FILE, --pdf FILE or --json.") };
    // One file, one role: the record never takes a log's place.
    for (const auto& target : { html, pdf })
        for (const QString& log : logs)
            if (target && production::sameFile(*target, NativePath::fromArgument(log)))
                throw Exit { kUsage,
                    QCoreApplication::translate("cli",
                        "The record \"%1\" would overwrite the log \"%2\"; give another file.")
                        .arg(target->shown(), common::printable(log)) };
    // The two outputs are compared as files, not only as spelled names.
    if (html && pdf && production::sameFile(*html, *pdf))
        throw Exit { kUsage,
            QCoreApplication::translate("cli", "--html and --pdf name the same file \"%1\".")
                .arg(html->shown()) };

    const BatchRecord record = gather(call, filterOf(parser));
    // The record is gathered first, so source errors come before this check; HTML and PDF are
    // drawn with Qt Widgets, which need a QApplication.
    if ((html || pdf) && !qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw Exit { kUsage, QStringLiteral("report needs a QApplication") };
    // The writer's error text is flattened to one line before it becomes the exit message.
    if (const auto written = render::writeBatchRecord(record, html, pdf); !written)
        throw Exit { kUsage, common::oneLine(written.error()) };

    // With --json the figures go out as one event, each member of batchJson added as raw JSON
    // text, and the plain summary is not printed.
    if (json) {
        JsonObject event = JsonObject::event("report");
        const QJsonObject figures = report::batchJson(record);
        for (auto member = figures.begin(); member != figures.end(); ++member)
            event.addJson(member.key().toUtf8().constData(), jsonValue(member.value()));
        writeJsonLine(event);
        return kSuccess;
    }
    // For example "12 chips: 10 passed, 1 failed, 1 stopped; yield ...", the first count being
    // record.total.total().
    QString line
        = QCoreApplication::translate(
            "cli", "%1 chips: %2 passed, %3 failed, %4 stopped; yield %5.")
              .arg(QString::number(record.total.total()), QString::number(record.total.passed),
                  QString::number(record.total.failed), QString::number(record.total.stopped),
                  render::yieldText(record.total));
    // Only when some log lines could not be parsed does the count of them follow on the same line.
    if (!record.unreadable.empty())
        line += QLatin1Char(' ')
            + QCoreApplication::translate(
                "cli", "Lines that could not be read: %1 (named in the record).")
                  .arg(record.unreadable.size());
    writeOut(line.toUtf8() + '\n');
    return kSuccess;
}

} // namespace at89::cli
