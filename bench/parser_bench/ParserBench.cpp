// Classifying and cleaning large scripts must grow linearly with their size.
#include "workbench/TSQLParser.h"

#include <QString>
#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// A mixed script of about `bytes` UTF-16 code units: comments, strings with comment marks, several kinds.
QString script(qsizetype bytes)
{
    static const QString block =
        QStringLiteral("-- nightly clean-up of the order tables\n"
                       "select o.id, o.description, 'it''s -- not a comment' as note from orders o where o.id > 10;\n"
                       "/* archived rows\n   are kept for a year */\n"
                       "update orders set status = 'done /* still text */' where created_at < '2024-01-01';\n"
                       "\n"
                       "   \n"
                       "insert into archive (id, note) values (1, 'a;b');\n"
                       "delete from sessions where expires < now();\n");
    QString text;
    const qsizetype units = bytes / qsizetype(sizeof(QChar));
    text.reserve(units + block.size());
    while (text.size() < units)
        text += block;
    return text;
}

void classify(benchmark::State &state)
{
    const QString text = script(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TSQLParser::getSQLCommandType(text));
        benchmark::DoNotOptimize(TSQLParser::getSQLType(text));
        benchmark::DoNotOptimize(TSQLParser::isSelect(text));
        benchmark::DoNotOptimize(TSQLParser::isDangerCode(text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void clean(benchmark::State &state)
{
    const QString text = script(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TSQLParser::DeleteAllComments(text));
        benchmark::DoNotOptimize(TSQLParser::DeleteString(text));
        benchmark::DoNotOptimize(TSQLParser::DeleteEmptyLines(text));
        benchmark::DoNotOptimize(TSQLParser::DeleteLastDelimiter(text, QStringLiteral(";")));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

constexpr int64_t megabyte = 1 << 20;

} // namespace

BENCHMARK(classify)->Arg(megabyte)->Arg(4 * megabyte)->Arg(16 * megabyte)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(clean)->Arg(megabyte)->Arg(4 * megabyte)->Arg(16 * megabyte)->Unit(benchmark::kMillisecond)->Complexity();

int main(int argc, char **argv)
{
    // Blocks above malloc's mmap threshold are returned to the kernel and zeroed again on every call,
    // which would make the 16 MB case measure page faults instead of the parser.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
