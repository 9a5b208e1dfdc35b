/*
 * Measures the throughput of tagged fields and of the ANSI conversion, all in memory. The write
 * and read benchmarks share WriteFields, so a change to its record must be matched in the reading
 * loop.
 */
#include "support/Ansi_.h"
#include "support/Stream_.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Tagged fields as the race file is made of: goal well above 100 MB/s each way.
void WriteFields(QIODevice& stream, int count)
{
    for (int i = 0; i < count; ++i) {
        WriteIntField(stream, 1, i);
        WriteStrField(stream, 2, u"Pilote numéro"_s);
        WriteEndMark(stream);
    }
}

void BM_WriteTaggedFields(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    qint64 bytes = 0;
    for (auto _ : state) {
        // A new buffer each time, so every iteration writes from empty and includes the growth of
        // the storage.
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        WriteFields(buffer, count);
        bytes += buffer.size();
        benchmark::DoNotOptimize(buffer.data().constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteTaggedFields)->Arg(10000);

void BM_ReadTaggedFields(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QBuffer source;
    source.open(QIODevice::ReadWrite);
    WriteFields(source, count);
    const QByteArray bytes = source.data();
    for (auto _ : state) {
        QBuffer buffer;
        // The data is set before opening, because QBuffer ignores setData once it is open.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        std::int32_t value = 0;
        QString text;
        for (int i = 0; i < count; ++i) {
            // Three tags are read per record: the integer's, the string's and the end mark, which
            // has no value after it.
            ReadTag(buffer);
            ReadIntField(buffer, value);
            ReadTag(buffer);
            ReadStrField(buffer, text);
            ReadTag(buffer);
        }
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ReadTaggedFields)->Arg(10000);

void BM_AnsiRoundTrip(benchmark::State& state)
{
    const QString text = QString(u"Fréquence 27.145 € Série A "_s).repeated(40);
    for (auto _ : state)
        benchmark::DoNotOptimize(FromAnsi(ToAnsi(text)));
    // Counts QString characters, not stored bytes: 27 characters repeated 40 times give 1080 per
    // iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_AnsiRoundTrip);

} // namespace
