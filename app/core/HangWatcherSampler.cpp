#include "core/HangWatcherSampler.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace vto::HangWatcherSampler {

namespace {

constexpr int deepest = 128;

// What the handler and the capturing thread share; made with the process, so the handler
// never allocates. The state says who may touch the frames: the handler from `requested`
// until it sets `done`, the capturing thread otherwise.
struct Buffer {
  enum State : int { idle, requested, unwinding, done };
  std::atomic<int> state{idle};
  std::uintptr_t frames[deepest] = {};
  int count = 0;
  // The interrupted frame: those before it are the handler's own.
  int interrupted = 0;
  // When the handler began and ended, in nanoseconds of the monotonic clock.
  std::uint64_t began = 0;
  std::uint64_t ended = 0;
};

Buffer sampleBuffer;
// One capture at a time, whichever watcher asks.
std::mutex captures;

int captureSignal() {
  return SIGRTMIN + 5;
}

struct Walk {
  int count = 0;
  int interrupted = -1;
  bool keep = true;
};

_Unwind_Reason_Code keepFrame(_Unwind_Context *context, void *argument) {
  auto *walk = static_cast<Walk *>(argument);
  if (walk->count >= deepest) {
    return _URC_END_OF_STACK;
  }
  int signalFrame = 0;
  const std::uintptr_t address = _Unwind_GetIPInfo(context, &signalFrame);
  if (address == 0) {
    return _URC_END_OF_STACK;
  }
  // The unwinder marks the frame the signal interrupted: its address is exact, not a return.
  if (signalFrame != 0 && walk->interrupted < 0) {
    walk->interrupted = walk->count;
  }
  if (walk->keep) {
    sampleBuffer.frames[walk->count] = address;
  }
  ++walk->count;
  return walk->keep ? _URC_NO_REASON : _URC_END_OF_STACK;
}

std::uint64_t nowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::uint64_t(t.tv_sec) * 1'000'000'000ULL + std::uint64_t(t.tv_nsec);
}

// Runs on the sampled thread. The unwinder reads the thread's own stack and the loaded
// files' unwind tables (found without a lock since glibc 2.35); it takes no lock of the
// allocator or of the loader, so it is safe wherever the signal lands.
void unwindHere(int) {
  const int savedErrno = errno;
  int expected = Buffer::requested;
  if (sampleBuffer.state.compare_exchange_strong(expected, Buffer::unwinding)) {
    sampleBuffer.began = nowNs();
    Walk walk;
    _Unwind_Backtrace(keepFrame, &walk);
    sampleBuffer.count = walk.count;
    sampleBuffer.interrupted = walk.interrupted < 0 ? 0 : walk.interrupted;
    sampleBuffer.ended = nowNs();
    sampleBuffer.state.store(Buffer::done);
  }
  errno = savedErrno;
}

// Reads the symbol tables of one loaded file, mapped rather than read. Every offset and size
// in the file is checked against the file before it is used.
class SymbolTable {
public:
  explicit SymbolTable(const QString &path) : file_(path) {
    if (!file_.open(QIODevice::ReadOnly)) {
      return;
    }
    size_ = file_.size();
    data_ = file_.map(0, size_);
    if (data_ == nullptr) {
      return;
    }
    Elf64_Ehdr header{};
    if (!read(0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr)) {
      return;
    }
    for (quint64 i = 0; i < header.e_shnum; ++i) {
      Elf64_Shdr section{};
      if (!read(header.e_shoff + i * sizeof(Elf64_Shdr), section)) {
        return;
      }
      if ((section.sh_type != SHT_SYMTAB && section.sh_type != SHT_DYNSYM) ||
          section.sh_entsize != sizeof(Elf64_Sym) || section.sh_link >= header.e_shnum) {
        continue;
      }
      Elf64_Shdr names{};
      if (!read(header.e_shoff + quint64(section.sh_link) * sizeof(Elf64_Shdr), names) ||
          !fits(section.sh_offset, section.sh_size) || !fits(names.sh_offset, names.sh_size)) {
        continue;
      }
      tables_.push_back(
          {section.sh_offset, section.sh_size / sizeof(Elf64_Sym), names.sh_offset, names.sh_size});
    }
  }

  // The function whose link-time range holds `address`, and how far into it that is.
  std::optional<std::pair<QByteArray, quint64>> find(quint64 address) const {
    for (const Table &table : tables_) {
      for (quint64 i = 0; i < table.count; ++i) {
        Elf64_Sym symbol{};
        read(table.offset + i * sizeof(Elf64_Sym), symbol);
        const int type = ELF64_ST_TYPE(symbol.st_info);
        if ((type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_shndx == SHN_UNDEF ||
            address < symbol.st_value ||
            address - symbol.st_value >= std::max<quint64>(symbol.st_size, 1)) {
          continue;
        }
        if (symbol.st_name >= table.namesSize) {
          continue;
        }
        const auto *name = reinterpret_cast<const char *>(data_ + table.names + symbol.st_name);
        const auto *end =
            static_cast<const char *>(std::memchr(name, 0, table.namesSize - symbol.st_name));
        if (end == nullptr || end == name) {
          continue;
        }
        return std::pair(QByteArray(name, end - name), address - symbol.st_value);
      }
    }
    return std::nullopt;
  }

private:
  struct Table {
    quint64 offset;
    quint64 count;
    quint64 names;
    quint64 namesSize;
  };

  bool fits(quint64 offset, quint64 length) const {
    return data_ != nullptr && offset <= quint64(size_) && length <= quint64(size_) - offset;
  }

  template <typename T> bool read(quint64 offset, T &into) const {
    if (!fits(offset, sizeof(T))) {
      return false;
    }
    std::memcpy(&into, data_ + offset, sizeof(T));
    return true;
  }

  QFile file_;
  qint64 size_ = 0;
  const uchar *data_ = nullptr;
  std::vector<Table> tables_;
};

QByteArray demangled(const QByteArray &name) {
  int status = -1;
  char *plain = abi::__cxa_demangle(name.constData(), nullptr, nullptr, &status);
  if (status != 0 || plain == nullptr) {
    std::free(plain);
    return name;
  }
  QByteArray result(plain);
  std::free(plain);
  return result;
}

} // namespace

void install() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The unwinder sets itself up on its first walk, and the calls a walk makes are bound:
    // done here, not inside the handler. Its first frame is enough for that; each frame more
    // would read the unwind tables of one more function, pages that then stay mapped.
    Walk walk;
    walk.keep = false;
    _Unwind_Backtrace(keepFrame, &walk);

    struct sigaction action {};
    action.sa_handler = unwindHere;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(captureSignal(), &action, nullptr);
  });
}

std::optional<Sample> capture(int thread, std::chrono::milliseconds limit) {
  const std::unique_lock lock(captures, std::try_to_lock);
  if (!lock.owns_lock()) {
    return std::nullopt;
  }
  int state = sampleBuffer.state.load();
  if (state == Buffer::done) {
    // A late answer to an earlier capture that gave up.
    sampleBuffer.state.store(Buffer::idle);
  } else if (state != Buffer::idle) {
    return std::nullopt; // that answer is still being written
  }
  sampleBuffer.state.store(Buffer::requested);
  if (syscall(SYS_tgkill, getpid(), thread, captureSignal()) != 0) {
    sampleBuffer.state.store(Buffer::idle);
    return std::nullopt;
  }

  const std::uint64_t wait = std::uint64_t(limit.count()) * 1'000'000ULL;
  const std::uint64_t deadline = nowNs() + wait;
  const timespec pause{0, 100'000};
  for (;;) {
    state = sampleBuffer.state.load();
    if (state == Buffer::done) {
      break;
    }
    const std::uint64_t now = nowNs();
    if (state == Buffer::requested && now >= deadline) {
      // Too late: a handler that has not started yet will find nothing asked of it.
      int expected = Buffer::requested;
      if (sampleBuffer.state.compare_exchange_strong(expected, Buffer::idle)) {
        return std::nullopt;
      }
      continue; // it has just started
    }
    if (now >= deadline + wait) {
      return std::nullopt; // an unwinding that does not end; its answer is dropped later
    }
    nanosleep(&pause, nullptr);
  }
  Sample sample{Stack(sampleBuffer.frames + sampleBuffer.interrupted,
                      sampleBuffer.frames + sampleBuffer.count),
                std::chrono::nanoseconds(sampleBuffer.ended - sampleBuffer.began)};
  sampleBuffer.state.store(Buffer::idle);
  return sample;
}

QString describe(const Stack &stack) {
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  std::map<QString, std::unique_ptr<SymbolTable>> tables;
  QString text;
  for (size_t i = 0; i < stack.size(); ++i) {
    const std::uintptr_t address = stack[i];
    // A return address lies just past its call: the call names the frame's function.
    const std::uintptr_t inside = i == 0 ? address : address - 1;
    Dl_info info{};
    link_map *module = nullptr;
    QString file;
    QByteArray function;
    quint64 offset = 0;
    if (dladdr1(reinterpret_cast<void *>(inside), &info, reinterpret_cast<void **>(&module),
                RTLD_DL_LINKMAP) != 0 &&
        module != nullptr) {
      const bool isProgram = module->l_name == nullptr || module->l_name[0] == '\0';
      file = isProgram ? program : QFile::decodeName(module->l_name);
      auto &table = tables[file];
      if (!table) {
        table = std::make_unique<SymbolTable>(isProgram ? QStringLiteral("/proc/self/exe") : file);
      }
      if (const auto found = table->find(inside - module->l_addr)) {
        function = demangled(found->first);
        offset = found->second + (address - inside);
      } else if (info.dli_sname != nullptr && info.dli_saddr != nullptr) {
        function = demangled(info.dli_sname);
        offset = address - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
      }
    }
    text += QStringLiteral("#%1  0x%2  ").arg(i).arg(quint64(address), 16, 16, QLatin1Char('0'));
    text += function.isEmpty()
                ? QStringLiteral("??")
                : QString::fromUtf8(function) + QStringLiteral("+0x") + QString::number(offset, 16);
    if (!file.isEmpty()) {
      text += QStringLiteral("  (") + file + QLatin1Char(')');
    }
    text += QLatin1Char('\n');
  }
  return text;
}

} // namespace vto::HangWatcherSampler
