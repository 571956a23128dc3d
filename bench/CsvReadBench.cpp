// Reading a 50 MiB lead CSV file: the whole file detected, decoded, parsed and guessed on one
// core, against Python's csv module; the import body written from the file; a preview load;
// the peak memory of the body; and the longest stall of the UI thread while both run.
//
// Files come from a seeded generator (quoted fields with doubled quotes, delimiters and line
// breaks inside, ragged rows) in six encodings, written to a temporary folder.

#include "leads/import/CsvFile.h"
#include "leads/import/CsvImportForm.h"
#include "leads/import/CsvParser.h"
#include "leads/import/CsvText.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

namespace vto {
namespace {

constexpr qint64 fileSize = 50 * 1024 * 1024;

struct Kind {
  const char *name;
  // How Python reads it.
  const char *pythonEncoding;
};

const Kind kinds[] = {
    {"utf8", "utf-8"},     {"utf8-bom", "utf-8-sig"}, {"utf16le", "utf-16"},
    {"utf16be", "utf-16"}, {"cp1252", "cp1252"},      {"latin1", "latin-1"},
};

QTemporaryDir &folder() {
  static QTemporaryDir dir;
  return dir;
}

QString pathOf(const Kind &kind) {
  return folder().filePath(QString::fromUtf8(kind.name) + QStringLiteral(".csv"));
}

// Windows-1252's letters outside Latin-1 that the generator uses.
char windows1252Byte(QChar c) {
  switch (c.unicode()) {
  case 0x20AC:
    return '\x80';
  case 0x201C:
    return '\x93';
  case 0x201D:
    return '\x94';
  case 0x2019:
    return '\x92';
  default:
    return char(c.unicode());
  }
}

QByteArray encoded(const QString &text, const Kind &kind) {
  const QByteArray name(kind.name);
  if (name.startsWith("utf8"))
    return text.toUtf8();
  QByteArray bytes;
  if (name.startsWith("utf16")) {
    const bool big = name == "utf16be";
    for (const QChar c : text) {
      const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
      bytes += big ? high : low;
      bytes += big ? low : high;
    }
    return bytes;
  }
  for (const QChar c : text)
    bytes += windows1252Byte(c);
  return bytes;
}

// One row of the generated file; the letters beyond ASCII fit the file's encoding.
QString row(std::mt19937_64 &random, const Kind &kind) {
  static const QStringList first{"Ann", "Zoë", "José", "Jürgen", "Brigitte", "Ólafur", "Li"};
  static const QStringList last{"Lee", "Müller", "O'Brien", "García", "Nuñez", "Smith"};
  static const QStringList towns{"Zürich", "Köln", "São Paulo", "Reykjavík", "Paris", "Oslo"};
  const QByteArray name(kind.name);
  const auto pick = [&random](const QStringList &list) {
    return list[qsizetype(random() % quint64(list.size()))];
  };
  const QString f = pick(first), l = pick(last);
  QStringList cells{f.toLower() + QString::number(random() % 100000) + QStringLiteral("@mail.test"),
                    f, l};
  // Quoted company names with delimiters and doubled quotes inside.
  cells.append(random() % 3 ? QStringLiteral("\"%1, %2 \"\"Group\"\" Ltd\"").arg(l, pick(towns))
                            : QStringLiteral("%1 Inc").arg(l));
  cells.append(QStringLiteral("Head of Sales"));
  cells.append(pick(towns));
  // A note with a line break inside, and a price the single-byte encodings differ on.
  const QString money = name == "cp1252"   ? QStringLiteral("€ %1 \u201Cnet\u201D")
                        : name == "latin1" ? QStringLiteral("%1 \u00A3 net\u009D")
                                           : QStringLiteral("€ %1 \u201Cnet\u201D 🙂");
  if (random() % 4 == 0)
    cells.append(QStringLiteral("\"Met at the fair,\nwants a call\r\nsoon\"") + ' ' + money.arg(7));
  else
    cells.append(money.arg(random() % 1000));
  // Ragged rows: some shorter, some longer.
  if (random() % 10 == 0)
    cells = cells.mid(0, 4);
  else if (random() % 10 == 0)
    cells.append(QStringLiteral("extra"));
  return cells.join(u',') + (random() % 2 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
}

void writeFile(const Kind &kind) {
  std::mt19937_64 random(20261218);
  QFile file(pathOf(kind));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    qFatal("cannot write %s", qPrintable(file.fileName()));
  const QByteArray name(kind.name);
  QByteArray bytes = name == "utf8-bom"  ? QByteArray("\xEF\xBB\xBF")
                     : name == "utf16le" ? QByteArray("\xFF\xFE")
                     : name == "utf16be" ? QByteArray("\xFE\xFF")
                                         : QByteArray();
  bytes += encoded(QStringLiteral("Email,First Name,Last Name,Company,Title,City,Notes\r\n"), kind);
  qint64 written = 0;
  for (;;) {
    QString text;
    for (int i = 0; i < 2000; ++i)
      text += row(random, kind);
    const QByteArray more = encoded(text, kind);
    if (written + bytes.size() + more.size() > fileSize)
      break;
    bytes += more;
    written += file.write(bytes);
    bytes.clear();
  }
  // Blank lines up to exactly 50 MiB, so no letter is cut.
  const QByteArray blank = encoded(QStringLiteral("\n"), kind);
  while (written + bytes.size() < fileSize)
    bytes += blank;
  written += file.write(bytes);
  if (written != fileSize)
    qFatal("wrote %lld bytes", written);
}

// The calling thread on one core while it lives.
class PinnedToOneCore {
public:
  PinnedToOneCore() {
    sched_getaffinity(0, sizeof m_before, &m_before);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  ~PinnedToOneCore() { sched_setaffinity(0, sizeof m_before, &m_before); }

private:
  cpu_set_t m_before{};
};

QByteArray contents(const Kind &kind) {
  QFile file(pathOf(kind));
  if (!file.open(QIODevice::ReadOnly))
    qFatal("cannot read %s", qPrintable(file.fileName()));
  return file.readAll();
}

// Python's csv module over the same file, timed inside Python from opening to the last row;
// seconds, or a negative value without python3.
double pythonSeconds(const Kind &kind, int cpu) {
  if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
    return -1;
  static const QString script =
      QStringLiteral("import csv, sys, time\n"
                     "t = time.perf_counter()\n"
                     "n = 0\n"
                     "with open(sys.argv[1], newline='', encoding=sys.argv[2]) as f:\n"
                     "    for row in csv.reader(f, delimiter=','):\n"
                     "        n += 1\n"
                     "print(time.perf_counter() - t, n)\n");
  QProcess python;
  python.setChildProcessModifier([cpu] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
  });
  python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, pathOf(kind),
                                           QString::fromUtf8(kind.pythonEncoding)});
  if (!python.waitForFinished(600'000) || python.exitCode() != 0)
    return -1;
  return python.readAllStandardOutput().split(' ').value(0).toDouble();
}

// Detect, decode, delimiter, every row and the guess, on one core.
void BM_CsvWholeFile(benchmark::State &state) {
  const Kind &kind = kinds[state.range(0)];
  state.SetLabel(kind.name);
  const QByteArray bytes = contents(kind);
  QByteArray buffer;
  buffer.reserve(bytes.size() * 2);
  qint64 rows = 0;
  double best = 1e9;
  {
    PinnedToOneCore pinned;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      const CsvEncoding encoding = CsvText::detect(bytes);
      QByteArrayView text = bytes;
      if (encoding != CsvEncoding::utf8) {
        buffer.resize(0);
        CsvText::toUtf8(bytes, encoding, [&buffer](QByteArrayView piece) { buffer.append(piece); });
        text = buffer;
      }
      CsvParser parser(text, CsvParser::delimiter(text));
      rows = 0;
      QStringList headers;
      while (parser.next()) {
        if (rows++ == 0)
          headers = parser.row();
      }
      benchmark::DoNotOptimize(CsvImportForm::guessMapping(headers));
      best = std::min(
          best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
  state.counters["rows"] = double(rows);
  state.counters["best_s"] = best;
  const double python = pythonSeconds(kind, sched_getcpu());
  if (python < 0) {
    state.counters["python_s"] = -1;
    std::fprintf(stderr, "%s: no python3 to compare with\n", kind.name);
  } else {
    state.counters["python_s"] = python;
    state.counters["ratio"] = python / best;
    std::fprintf(stderr, "%-9s ours %.3f s, python3 csv %.3f s, ratio %.1f\n", kind.name, best,
                 python, python / best);
  }
}
BENCHMARK(BM_CsvWholeFile)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole file read and written into the start of the import body, on one core.
void BM_CsvReadBody(benchmark::State &state) {
  const Kind &kind = kinds[state.range(0)];
  state.SetLabel(kind.name);
  PinnedToOneCore pinned;
  qint64 size = 0;
  for (auto _ : state) {
    const auto body = CsvFile::readBody(pathOf(kind));
    if (!body) {
      state.SkipWithError("the file did not read");
      return;
    }
    size = body->size();
    benchmark::DoNotOptimize(body);
  }
  state.SetBytesProcessed(state.iterations() * fileSize);
  state.counters["body_MiB"] = double(size) / (1024 * 1024);
}
BENCHMARK(BM_CsvReadBody)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

qint64 statusKiB(const char *field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
  }
  return -1;
}

// The peak resident memory of reading one body, in a child whose peak starts at its current
// size: VmHWM, and what the read added to it.
void BM_CsvReadBodyPeakMemory(benchmark::State &state) {
  const Kind &kind = kinds[state.range(0)];
  state.SetLabel(kind.name);
  qint64 figures[2] = {-1, -1};
  for (auto _ : state) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
      return;
    const pid_t child = fork();
    if (child == 0) {
      QFile clear(QStringLiteral("/proc/self/clear_refs"));
      if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
      clear.close();
      const qint64 before = statusKiB("VmRSS:");
      const auto body = CsvFile::readBody(pathOf(kind));
      benchmark::DoNotOptimize(body);
      const qint64 out[2] = {statusKiB("VmHWM:"), statusKiB("VmHWM:") - before};
      (void)!write(pipeEnds[1], out, sizeof out);
      _exit(0);
    }
    close(pipeEnds[1]);
    (void)!read(pipeEnds[0], figures, sizeof figures);
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
  }
  state.counters["VmHWM_MiB"] = double(figures[0]) / 1024;
  state.counters["added_MiB"] = double(figures[1]) / 1024;
  state.counters["added_per_file"] = double(figures[1]) * 1024 / double(fileSize);
}
BENCHMARK(BM_CsvReadBodyPeakMemory)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);

// Spins the event loop until `done`.
template <typename Done> void spin(Done done) {
  while (!done())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// A preview load, from load() to the preview applied on this thread.
void BM_CsvPreviewLoad(benchmark::State &state) {
  const QUrl url = QUrl::fromLocalFile(pathOf(kinds[state.range(0)]));
  state.SetLabel(kinds[state.range(0)].name);
  for (auto _ : state) {
    CsvImportForm form;
    form.load(url);
    spin([&form] { return !form.loading(); });
    if (form.headers().isEmpty())
      state.SkipWithError("no preview");
  }
}
BENCHMARK(BM_CsvPreviewLoad)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The longest gap between the ticks of a 1 ms timer on this thread while a load and then
// readCsvText of the whole file run. On a machine with more runnable threads than cores the
// gap also holds the wait for a core.
void BM_CsvUiThreadGap(benchmark::State &state) {
  const QUrl url = QUrl::fromLocalFile(pathOf(kinds[state.range(0)]));
  state.SetLabel(kinds[state.range(0)].name);
  double longest = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      longest = std::max(longest, double(now - last) / 1e6);
      last = now;
    });
    ticker.start();
    CsvImportForm form;
    form.load(url);
    spin([&form] { return !form.loading(); });
    const CsvFile::Read read = QCoro::waitFor(readCsvText(url));
    if (!read.body)
      state.SkipWithError("the file did not read");
    // The body is freed once sent, by the network stack; its 50 MiB going back to the system
    // is not part of reading it.
    ticker.stop();
  }
  state.counters["longest_gap_ms"] = longest;
}
BENCHMARK(BM_CsvUiThreadGap)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace vto

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  for (const vto::Kind &kind : vto::kinds)
    vto::writeFile(kind);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
