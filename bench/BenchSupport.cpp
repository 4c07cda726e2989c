/*
 * Supplies the shared machinery for the benchmark programs: launching and timing child processes,
 * building reusable on-disk file trees, and preparing a fresh corvex program folder whose run
 * summary is parsed back from its events.log. Main parses the arguments, fills a Context, times an
 * empty corvex run as a start-up baseline, and then hands the Context to each chosen Case. Cases
 * call EnsureTree, RunCorvex, Run and CountFiles, and record their round times in Figures.
 * Everything a case writes goes under Context::work, which Main removes and syncs after the case
 * ends; the Context::fresh counter keeps folder and output names unique within it.
 */
#include "bench/BenchSupport.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace bench {

namespace {

// Converts to the local 8-bit file name encoding, so every path reaching POSIX or std::filesystem
// calls goes through the same conversion.
QByteArray bytes(const QString& text) { return QFile::encodeName(text); }

// Uses the monotonic clock, so wall-clock adjustments during a run cannot distort a measured
// duration.
double now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QString readAll(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty string, which callers treat as holding no lines or fields.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(file.readAll());
}

bool writeAll(const QString& path, const QByteArray& data) {
    QFile file(path);
    // True only when the open, the complete write and the flush all succeed; an existing file is
    // truncated first.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size() && file.flush();
}

// Strips every non-digit, so a grouped figure such as "1,000" becomes 1000; a text with no digits
// at all gives -1.
qint64 digits(QString text) {
    text.remove(QRegularExpression("[^0-9]"));
    return text.isEmpty() ? -1 : text.toLongLong();
}

QString loadAverage() {
    const QStringList parts = readAll("/proc/loadavg").split(' ');
    // The first three fields of /proc/loadavg are the 1, 5 and 15 minute averages; "?" when the
    // file is missing or short.
    return parts.size() >= 3 ? parts[0] + " " + parts[1] + " " + parts[2] : QStringLiteral("?");
}

// Takes the first "model name" line of /proc/cpuinfo, which is the first core's entry.
QString cpuModel() {
    for (const QString& line : readAll("/proc/cpuinfo").split('\n'))
        if (line.startsWith("model name")) return line.section(':', 1).trimmed();
    return QStringLiteral("unknown CPU");
}

// Decimal units, one place after the point: 9999 gives "9999 B", 12345 gives "12.3 kB", 2500000
// gives "2.5 MB".
QString sizeText(qint64 n) {
    if (n < 10'000) return QString::number(n) + " B";
    if (n < 1'000'000) return QString::number(n / 1e3, 'f', 1) + " kB";
    return QString::number(n / 1e6, 'f', 1) + " MB";
}

// The pattern every tree file is written with.
const std::vector<char>& block() {
    // Built on first use and shared by every tree file, so the 1 MiB pattern is generated only
    // once per process.
    static const std::vector<char> data = [] {
        std::vector<char> b(1 << 20);
        // Each byte is the low byte of a 32-bit xorshift state stepped once per byte, so the
        // content is fixed from run to run yet not a uniform fill.
        quint32 x = 2463534242u;
        for (char& c : b) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        return b;
    }();
    return data;
}

// Writes size bytes by repeating the block, then sets both access and modification times to
// times[0] and times[1].
bool writeTreeFile(const QByteArray& path, qint64 size, const timespec times[2]) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    // Each write is at most one block; a write returning 0 or less stops the loop with ok false.
    for (qint64 left = size; ok && left > 0;) {
        const ssize_t w = ::write(fd, block().data(), size_t(std::min<qint64>(left, qint64(block().size()))));
        ok = w > 0;
        left -= w;
    }
    // The times are set after the last write, because a later write would update the modification
    // time again.
    ok = ok && ::futimens(fd, times) == 0;
    // The descriptor is closed even after a failure; the result is true only when writing, setting
    // the times and closing all succeeded.
    return ::close(fd) == 0 && ok;
}

// Any change to a spec field changes this line, so a marker written for an older spec no longer
// matches and the tree is rebuilt.
QString specSignature(const TreeSpec& s) {
    return QString("v2 %1 %2 %3 %4 %5 %6")
        .arg(s.parts)
        .arg(s.tops)
        .arg(s.subs)
        .arg(s.filesPerFolder)
        .arg(s.fileSize)
        .arg(s.changedEvery);
}

// The marker holds six lines: signature, build day, folders, files, changed files and changed
// bytes, in the order EnsureTree writes them.
bool readMarker(const QString& path, const TreeSpec& spec, Tree& tree) {
    const QStringList f = readAll(path).trimmed().split('\n');
    // Any other line count, or a signature from a different spec, means the tree cannot be reused.
    if (f.size() != 6 || f[0] != specSignature(spec)) return false;
    tree.built = QDate::fromString(f[1], "yyyy-MM-dd");
    tree.folders = f[2].toLongLong();
    tree.files = f[3].toLongLong();
    tree.changed = f[4].toLongLong();
    tree.changedBytes = f[5].toLongLong();
    return tree.built.isValid();
}

}  // namespace

// Picks the longest mount point in /proc/mounts that contains the path. With "/" on ext4 and
// "/tmp" on tmpfs, "/tmp/trees" gives "tmpfs". Because of ">=", a later line for the same mount
// point replaces an earlier one.
QString FileSystemOf(const QString& path) {
    const QString canonical = QString::fromStdString(fs::weakly_canonical(bytes(path).toStdString()).string());
    QString best, type = QStringLiteral("?");
    for (const QString& line : readAll("/proc/mounts").split('\n')) {
        const QStringList f = line.split(' ');
        if (f.size() < 3) continue;
        const QString& mount = f[1];
        // "/" holds every path; other mounts need an exact match or a following '/', so "/tm" does
        // not claim "/tmp".
        const bool holds = canonical == mount || mount == "/" || canonical.startsWith(mount + '/');
        if (holds && mount.size() >= best.size()) {
            best = mount;
            type = f[2];
        }
    }
    return type;
}

void Say(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// The argument bytes are built before fork, so the child only opens, redirects, changes folder and
// execs.
Timing Run(const QStringList& argv, const QString& folder, const QString& outFile) {
    std::vector<QByteArray> args;
    for (const QString& a : argv) args.push_back(bytes(a));
    std::vector<char*> argp;
    for (QByteArray& a : args) argp.push_back(a.data());
    // execvp needs a null-terminated argument vector.
    argp.push_back(nullptr);
    const QByteArray dir = bytes(folder);
    const QByteArray out = outFile.isEmpty() ? QByteArray("/dev/null") : bytes(outFile);
    const QByteArray err = outFile.isEmpty() ? QByteArray("/dev/null") : bytes(outFile + ".err");

    ::sync();
    Timing timing;
    // The clock starts before fork, so process creation counts as part of the measured time.
    const double start = now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exit status 126 marks a redirect or chdir failure in the child, and 127 an exec failure;
        // these codes follow the shell convention.
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
        if (!dir.isEmpty() && ::chdir(dir.constData()) != 0) ::_exit(126);
        ::execvp(argp[0], argp.data());
        ::_exit(127);
    }
    // When fork fails, the default Timing comes back, with status -1, so ok() is false.
    if (pid < 0) return timing;
    int status = 0;
    rusage usage{};
    // Retries only when a signal interrupts the wait; wait4 also fills in the child's resource
    // usage.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
    timing.seconds = now() - start;
    // A child killed by a signal gets -1, the same value as a failed fork.
    timing.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // On Linux ru_maxrss is given in kilobytes.
    timing.peakKb = usage.ru_maxrss;
    return timing;
}

Timing RunShell(const QString& script, const QStringList& args, const QString& folder, const QString& outFile) {
    // "bench" becomes $0 of the script, so args start at $1.
    return Run(QStringList{"bash", "-o", "pipefail", "-c", script, "bench"} + args, folder, outFile);
}

QString ErrorLines(const QString& outFile) {
    const QStringList lines = readAll(outFile + ".err").split('\n', Qt::SkipEmptyParts);
    // At most three non-empty lines are joined with " | "; the total count follows when there are
    // more, for example "a | b | c ... (7 lines)".
    return lines.mid(0, 3).join(" | ") + (lines.size() > 3 ? QString(" ... (%1 lines)").arg(lines.size()) : QString());
}

qint64 CountLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    qint64 lines = 0;
    while (!file.atEnd()) lines += file.read(1 << 20).count('\n');
    return lines;
}

// Example: parts 1, tops 2, subs 3 and 50 files per folder give 1*2*4*50 = 400 files.
qint64 TreeFiles(const TreeSpec& s) { return qint64(s.parts) * s.tops * (1 + s.subs) * s.filesPerFolder; }

qint64 TreeDiskBytes(const TreeSpec& s) {
    const qint64 folders = qint64(s.parts) * s.tops * (1 + s.subs);
    // Each file is rounded up to whole 4 KiB blocks, so 5000 bytes count as 8192 and 0 bytes count
    // as 0. Each folder adds 4096.
    return TreeFiles(s) * ((s.fileSize + 4095) / 4096 * 4096) + folders * 4096;
}

bool EnsureTree(const Context& context, const TreeSpec& spec, qint64 extraBytes, Tree& tree) {
    tree = Tree{};
    tree.root = context.trees + "/" + spec.name;
    const QString marker = tree.root + ".complete";
    // A reused tree already occupies its disk space, so only the extra bytes are checked.
    if (readMarker(marker, spec, tree)) {
        Say("tree " + tree.root + ": reused (built " + tree.built.toString("yyyy-MM-dd") + ")");
        return context.roomFor(extraBytes, spec.name);
    }
    if (!context.roomFor(TreeDiskBytes(spec) + extraBytes, spec.name)) return false;
    Say("tree " + tree.root + ": building " + Grouped(TreeFiles(spec)) + " files of " + Grouped(spec.fileSize) +
        " bytes ...");
    // The marker goes first, so a build that is interrupted now can never look complete.
    QFile::remove(marker);
    std::error_code ignored;
    fs::remove_all(bytes(tree.root).toStdString(), ignored);

    const QDateTime built = QDateTime::currentDateTime();
    const qint64 changedSecs = built.toSecsSinceEpoch();
    // Unchanged files are dated 30 days before the build, well before the day that Tree::since
    // names.
    const qint64 oldSecs = changedSecs - 30 * 86400;
    const timespec changedTimes[2] = {{changedSecs, 0}, {changedSecs, 0}};
    const timespec oldTimes[2] = {{oldSecs, 0}, {oldSecs, 0}};
    tree.built = built.date();
    // The serial runs across all folders, so with changedEvery 3 the files 0, 3, 6 and so on carry
    // the build time.
    qint64 serial = 0;
    for (int p = 0; p < spec.parts; ++p) {
        for (int t = 0; t < spec.tops; ++t) {
            // s = -1 stands for the top folder itself, so each top holds files as well as its
            // subs.
            for (int s = -1; s < spec.subs; ++s) {
                QString folder = tree.part(p) + "/top" + QString::number(t);
                if (s >= 0) folder += "/sub" + QString::number(s);
                // create_directories returns false for a folder that already exists; only a set
                // error code counts as a failure.
                if (!fs::create_directories(bytes(folder).toStdString(), ignored) && ignored) {
                    Say("cannot make " + folder + ": " + QString::fromStdString(ignored.message()));
                    return false;
                }
                ++tree.folders;
                for (int i = 0; i < spec.filesPerFolder; ++i, ++serial) {
                    const bool changed = serial % spec.changedEvery == 0;
                    const QString path = folder + "/file" + QString::number(serial) + ".dat";
                    if (!writeTreeFile(bytes(path), spec.fileSize, changed ? changedTimes : oldTimes)) {
                        Say("cannot write " + path + ": " + QString::fromLocal8Bit(std::strerror(errno)));
                        return false;
                    }
                    ++tree.files;
                    if (changed) {
                        ++tree.changed;
                        tree.changedBytes += spec.fileSize;
                    }
                }
            }
        }
    }
    ::sync();
    // The marker is written last, after sync has flushed the file data; its line order must match
    // readMarker.
    const QString text = specSignature(spec) + "\n" + tree.built.toString("yyyy-MM-dd") + "\n" +
                         QString::number(tree.folders) + "\n" + QString::number(tree.files) + "\n" +
                         QString::number(tree.changed) + "\n" + QString::number(tree.changedBytes) + "\n";
    // The tree remains usable without its marker, so the failure is only reported.
    if (!writeAll(marker, text.toUtf8())) Say("cannot write " + marker + ": the tree will be built again next time");
    return true;
}

// The counts stop at the first iteration error without reporting it.
void CountFiles(const QString& folder, qint64& files, qint64& bytesOut) {
    files = 0;
    bytesOut = 0;
    const fs::path top = bytes(folder).toStdString();
    std::error_code error;
    for (fs::recursive_directory_iterator it(top, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const fs::path& path = it->path();
        // The two list files are skipped only when they sit directly in folder, not in its
        // subfolders.
        if (path.parent_path() == top && (path.filename() == "_files.txt" || path.filename() == "_fileDetails.txt"))
            continue;
        ++files;
        bytesOut += qint64(it->file_size(error));
    }
}

// Every call makes a new program folder with a copy of the corvex binary, its source and exclusion
// lists and a CRLF corvex.ini. It then runs corvex there and reads the final summary line from
// events.log.
CorvexRun RunCorvex(Context& context, const CorvexSettings& settings,
                    const std::function<void(const QString& programFolder)>& prepare) {
    CorvexRun run;
    const QString prog = context.freshFolder("prog");
    run.programFolder = prog;
    std::error_code error;
    // An error from the copy is checked together with the writes below.
    fs::copy_file(bytes(context.bin + "/corvex").toStdString(), bytes(prog + "/corvex").toStdString(), error);
    // dataPath points back at the program folder, so events.log and the other run files land
    // there, where DescribeProgramFolder reads them.
    const QString ini = "[general]\r\nrunSilently=1\r\nbackupTo=" + settings.destination +
                        "\r\nbackupType=0\r\nkeepPaths=1\r\nRecordToPlandel=" + (settings.recording ? "1" : "0") +
                        "\r\ndateOfLastBackup=" + settings.since.toString("yyyy-MM-dd") +
                        " 00:00:00\r\n[Plandel]\r\ndataPath=" + prog + "\r\n";
    if (error || !writeAll(prog + "/MyPaths.txt", bytes(settings.sources + "/*\r\n")) ||
        !writeAll(prog + "/ExcludedPaths.txt", {}) || !writeAll(prog + "/corvex.ini", ini.toUtf8())) {
        Say("cannot set up the program folder " + prog);
        return run;
    }
    if (prepare) prepare(prog);
    // The shared fresh counter keeps output names distinct from the folders that freshFolder
    // creates.
    const QString out = context.work + "/corvex-output" + QString::number(++context.fresh) + ".txt";
    // Assigns only the Timing part, so programFolder is kept.
    static_cast<Timing&>(run) = Run({prog + "/corvex"}, prog, out);
    if (!run.ok()) Say("corvex ended with status " + QString::number(run.status) + ": " + ErrorLines(out));

    // "Corvex-Pro 3.0.1 copied 1,000 files (204,800,000 bytes) to /x/ with 0 errors"
    static const QRegularExpression summary(" copied (\\S+) files \\((\\S+) bytes\\) to .* with (\\S+) errors");
    // Only the last non-empty line is matched. When there is no match, listed, bytes and errors
    // stay -1.
    const QStringList lines = readAll(prog + "/events.log").split('\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty()) {
        const QRegularExpressionMatch m = summary.match(lines.last());
        if (m.hasMatch()) {
            run.listed = digits(m.captured(1));
            run.bytes = digits(m.captured(2));
            run.errors = digits(m.captured(3));
        }
    }
    return run;
}

QString DescribeProgramFolder(const QString& programFolder) {
    QStringList parts;
    std::vector<fs::path> names;
    std::error_code error;
    for (fs::directory_iterator it(bytes(programFolder).toStdString(), error), end; !error && it != end;
         it.increment(error))
        if (it->path().filename() != "corvex") names.push_back(it->path());
    // Sorting by path gives the same order from run to run.
    std::sort(names.begin(), names.end());
    for (const fs::path& p : names) {
        const QString name = QString::fromStdString(p.filename().string());
        QString text = name + " " + sizeText(qint64(fs::file_size(p, error)));
        // Line counts are added only for text-like files; an unreadable one shows -1.
        if (name.endsWith(".log") || name.endsWith(".txt") || name.endsWith(".lis"))
            text += " (" + Grouped(CountLines(QString::fromStdString(p.string()))) + " lines)";
        parts << text;
    }
    return parts.join(", ");
}

// Sorts a copy and returns its middle value: {3,1,2} gives 2, and {4,1,3,2} gives (2+3)/2 = 2.5.
// With no rounds it returns 0.
double Figures::median() const {
    if (seconds.empty()) return 0;
    std::vector<double> s = seconds;
    std::sort(s.begin(), s.end());
    const size_t n = s.size();
    return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
}

double Figures::best() const { return seconds.empty() ? 0 : *std::min_element(seconds.begin(), seconds.end()); }

QString Seconds(const Figures& f) {
    QStringList rounds;
    for (const double s : f.seconds) rounds << QString::number(s, 'f', 3);
    return QString::asprintf("%.3f s (best %.3f; rounds %s)", f.median(), f.best(), qPrintable(rounds.join(' ')));
}

// The English locale groups with commas, whatever the machine's locale is.
QString Grouped(qint64 n) { return QLocale(QLocale::English).toString(n); }

// A creation error is ignored; the caller finds out when it uses the folder.
QString Context::freshFolder(const QString& stem) {
    const QString folder = work + "/" + stem + QString::number(++fresh);
    std::error_code error;
    fs::create_directories(bytes(folder).toStdString(), error);
    return folder;
}

bool Context::roomFor(qint64 needed, const QString& what, const QString& folder) const {
    const QString where = folder.isEmpty() ? trees : folder;
    struct statvfs s {};
    // When the free space cannot be read, the check passes and does not block the case.
    if (::statvfs(bytes(where).constData(), &s) != 0) return true;
    // f_bavail counts only the blocks available to unprivileged users, in units of f_frsize.
    const qint64 free = qint64(s.f_bavail) * qint64(s.f_frsize);
    const qint64 margin = qint64(1) << 30;  // other work on this disk goes on meanwhile
    // Example: needing 3 GB with 3.5 GB free fails, because 3 GB plus the 1 GiB margin is about
    // 4.07 GB.
    if (free >= needed + margin) return true;
    Say(QString::asprintf("SKIPPED %s: it needs %.1f GB (and 1 GB to spare) in %s, where %.1f GB are free",
                          qPrintable(what), needed / 1e9, qPrintable(where), free / 1e9));
    return false;
}

int Main(int argc, char** argv, const std::vector<Case>& cases) {
    // An offscreen Qt platform lets the benchmark run without a display, unless the variable is
    // already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Context context;
    std::error_code error;
    // The default program folder is ../bin next to the benchmark executable.
    context.bin = QString::fromStdString((fs::read_symlink("/proc/self/exe", error).parent_path() / "../bin").string());
    context.trees = QStringLiteral("/tmp");
    context.across = QStringLiteral("/dev/shm");
    QStringList chosen;
    int rounds = 0;  // 0: each case's own
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // The presence of a value is checked before dispatch, so "--rounds" given last is rejected
        // with status 2.
        const bool valued = arg == "--rounds" || arg == "--bin" || arg == "--trees" || arg == "--across";
        if (valued && i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", argv[i]);
            return 2;
        }
        // --cases prints the case names and exits at once, ignoring any arguments after it.
        if (arg == "--cases") {
            for (const Case& c : cases) Say(c.name);
            return 0;
        } else if (arg == "--rounds") {
            // A value of 0 or one that does not parse becomes 1 round.
            rounds = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        } else if (arg == "--bin") {
            context.bin = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--trees") {
            context.trees = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--across") {
            context.across = QString::fromLocal8Bit(argv[++i]);
        } else if (std::any_of(cases.begin(), cases.end(), [&](const Case& c) { return c.name == arg; })) {
            chosen << arg;
        } else {
            std::fprintf(stderr, "unknown case or option '%s'; the cases:\n", argv[i]);
            for (const Case& c : cases) std::fprintf(stderr, "  %-12s %s\n", qPrintable(c.name), qPrintable(c.what));
            return 2;
        }
    }
    // Canonicalized once, so the printed path and every copy of the binary take it from the same
    // resolved folder.
    context.bin = QString::fromStdString(fs::weakly_canonical(bytes(context.bin).toStdString()).string());
    if (!QFile::exists(context.bin + "/corvex")) {
        std::fprintf(stderr, "corvex not found in %s (--bin names the program folder)\n", qPrintable(context.bin));
        return 2;
    }

    Say(QString("machine: %1 cores, %2; %3 on %4; load average %5")
            .arg(std::thread::hardware_concurrency())
            .arg(cpuModel(), context.trees, FileSystemOf(context.trees), loadAverage()));
    Say("corvex: " + context.bin + "/corvex; each figure is the median of its rounds (best beside it), warm cache");

    // An empty silent run in test mode: the start-up and ending of the program.
    const QString base = context.trees + "/corvex-bench-work-" + QString::number(::getpid());
    // The process id in the scratch names keeps concurrent benchmark processes apart.
    context.work = base + "-startup";
    context.rounds = rounds > 0 ? rounds : 5;
    Figures empty;
    const QString emptyFolder = context.freshFolder("empty");
    CorvexRun last;
    // Runs rounds + 1 times; each run gets its own program folder, and the last one is described
    // below.
    for (int round = 0; round <= context.rounds; ++round) {
        last = RunCorvex(context, {emptyFolder, "/dev/null", QDate::currentDate(), false});
        if (round > 0) empty.add(last.seconds);  // the first one warms the cache
    }
    // The Timing of the last run is kept, with its seconds replaced by the median, as the baseline
    // that cases read.
    context.startup = last;
    context.startup.seconds = empty.median();
    Say(QString("corvex start-up (a silent test run over an empty folder): %1, peak memory %2 MB")
            .arg(Seconds(empty))
            .arg(last.peakKb / 1024));
    Say("  it leaves in its program folder: " + DescribeProgramFolder(last.programFolder));
    fs::remove_all(bytes(context.work).toStdString(), error);

    int result = 0;
    for (const Case& c : cases) {
        if (!chosen.isEmpty() && !chosen.contains(c.name)) continue;
        Say("");
        // A case's own round count applies unless --rounds set one for every case.
        context.rounds = rounds > 0 ? rounds : c.rounds;
        Say("== " + c.name + ": " + c.what + " (" + QString::number(context.rounds) + " rounds; load average " +
            loadAverage() + ")");
        context.work = base + "-" + c.name;
        // Resetting fresh restarts folder numbering inside the new case's own scratch folder.
        context.fresh = 0;
        const bool ok = c.run(context);
        Say("   (load average afterwards " + loadAverage() + ")");
        // The copies go only now, after every round has been timed, and the
        // deletions reach the disk before the next case starts.
        fs::remove_all(bytes(context.work).toStdString(), error);
        ::sync();
        // A failed case sets the result to 1, but the remaining cases still run.
        if (!ok) {
            Say("!! " + c.name + ": a run failed or the results disagree - its figures do not count");
            result = 1;
        }
    }
    return result;
}

}  // namespace bench
