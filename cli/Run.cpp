#include "cli/Run.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <utility>

#include "cli/Diff.h"
#include "cli/OrderedPool.h"
#include "cli/System.h"
#include "cli/Walk.h"
#include "conversion/SourceFile.h"
#include "conversion/SourceText.h"

namespace zindle::cli {

namespace {

// What one job gave: text for standard output and for standard error, in the order of jobs.
struct Outcome {
  std::string out;
  TextBuffer converted;  // standard input converted, for standard output after `out`
  std::string err;
  bool done = false;     // a file taken up, whatever came of it
  bool changed = false;  // converted and written, or would change
  bool failed = false;
  bool checked = false;  // --check looked at it: it goes into a report
  CheckedFile report;    // for a report written as one document
};

// Standard output in large writes; flushed before anything goes to standard error, so that the
// two keep their order on a terminal.
class BufferedStandardOutput {
 public:
  void add(std::string_view text) {
    if (buffer_.size() + text.size() > kBuffer) flush();
    if (text.size() >= kBuffer) {
      WriteStandard(Stream::Output, text);
    } else {
      buffer_.append(text);
    }
  }
  void flush() {
    const std::string pending = std::exchange(buffer_, {});
    WriteStandard(Stream::Output, pending);
  }

 private:
  static constexpr std::size_t kBuffer = std::size_t{1} << 16;
  std::string buffer_;
};

std::string Failure(const std::string& path, std::string_view what) {
  return "zindle: " + path + ": " + std::string(what) + "\n";
}

std::string Described(const IoError& error) {
  std::string what = error.operation();
  if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
  return what + ": " + error.code().message();
}

// git's rule for a binary file: a NUL byte among the first 8,000.
bool LooksBinary(std::string_view text) {
  return std::memchr(text.data(), '\0', std::min<std::size_t>(text.size(), 8000)) != nullptr;
}

// A file stays open in `source` until it is saved, to tell whether another program changed it.
TextBuffer ReadInput(const Job& job, std::optional<SourceTextFile>& source) {
  if (!job.standardInput) return source.emplace(job.path).read();
  ReadingStandardInput(true);
  TextBuffer text = ReadStandardInput(job.path);
  ReadingStandardInput(false);
  return text;
}

// A file that failed goes into a report of --check with what failed.
void FailedInReport(const std::string& path, Outcome& outcome, const Options& options) {
  if (options.mode != Mode::Check || options.report == Report::Files ||
      options.report == Report::Lines) {
    return;
  }
  CheckedFile& file = outcome.report;
  file = {};
  file.path = ReportPath(path);
  file.failed = true;
  const std::string prefix = "zindle: " + path + ": ";
  file.error = outcome.err.starts_with(prefix) ? outcome.err.substr(prefix.size()) : outcome.err;
  while (!file.error.empty() && file.error.back() == '\n') file.error.pop_back();
  outcome.checked = true;
  outcome.out = WholeDocument(options.report) ? std::string() : FileReport(options.report, file);
}

Outcome Process(const Job& job, const Options& options) {
  Outcome outcome;
  switch (job.kind) {
    case Job::Kind::Failure:
      outcome.failed = true;
      outcome.err = "zindle: " + job.message + "\n";
      return outcome;
    case Job::Kind::Notice:
      outcome.err = "zindle: " + job.message + "\n";
      return outcome;
    case Job::Kind::Convert:
    case Job::Kind::Unchanged:
      break;
  }
  // An interrupted run starts no new file.
  if (Interrupted() != 0) return outcome;
  outcome.done = true;
  try {
    std::optional<SourceTextFile> source;
    TextBuffer text = ReadInput(job, source);
    if (job.kind == Job::Kind::Unchanged) {
      if (options.mode == Mode::Convert) outcome.converted = std::move(text);
      return outcome;
    }
    if (!options.force && !options.likeWindow && LooksBinary(text.view())) {
      outcome.failed = true;
      outcome.err = Failure(job.path, "not a text file");
      FailedInReport(job.path, outcome, options);
      return outcome;
    }
    // The text may be converted where it lies: the original is kept only where it is shown. The
    // lines a report names come from what the formatting changed, but the window's lines are
    // others than those it reads.
    const bool window = job.rules->lineEnds == LineEnds::Window;
    const bool lineReport = options.mode == Mode::Check && ReportsLines(options.report);
    std::string original;
    if (options.mode == Mode::Diff || (lineReport && window)) original = text.view();
    std::vector<std::size_t> changedLines;
    std::vector<ChangedRun> changedRuns;
    const bool diff = options.mode == Mode::Diff;
    std::string grown;
    const Converted result = Format(text.data(), text.size(), *job.rules, grown, text.capacity(),
                                    job.someLines ? &job.lines : nullptr,
                                    lineReport && !window ? &changedLines : nullptr,
                                    diff && !window ? &changedRuns : nullptr);
    const std::string_view converted = result.text;
    switch (options.mode) {
      case Mode::Convert:
        if (job.standardInput) {
          // Converted where it lay, or grown (other line ends, lines indented).
          if (converted.data() == text.data()) {
            text.resize(converted.size());
            outcome.converted = std::move(text);
          } else {
            outcome.out = std::move(grown);
          }
        } else if (result.changed) {
          source->save(converted);
        }
        break;
      case Mode::Check: {
        // The lists of files and lines name them as given, for editors; the reports for CI
        // relative to the working directory, as CI servers and code review look for them.
        CheckedFile& file = outcome.report;
        const bool asGiven = options.report == Report::Files || options.report == Report::Lines;
        file.path = asGiven ? job.path : ReportPath(job.path);
        file.changed = result.changed;
        if (result.changed && lineReport) {
          file.lines = window ? ChangedLines(original, converted) : std::move(changedLines);
        }
        outcome.checked = true;
        if (!WholeDocument(options.report)) outcome.out = FileReport(options.report, file);
        break;
      }
      case Mode::Diff:
        if (result.changed) {
          if (window) {
            changedRuns =
                ChangedRuns(original, LineIndex(original), converted, LineIndex(converted));
          }
          AppendUnifiedDiff(job.path, original, converted, changedRuns, outcome.out);
        }
        break;
      case Mode::PrintConfig:
        break;
    }
    outcome.changed = result.changed;
  } catch (const ChangedMeanwhile& error) {
    outcome.failed = true;
    outcome.err = Failure(job.path, error.operation());
  } catch (const IoError& error) {
    outcome.failed = true;
    outcome.err = Failure(job.path, Described(error));
  } catch (const std::bad_alloc&) {
    outcome.failed = true;
    outcome.err = Failure(job.path, "out of memory");
  }
  if (outcome.failed) FailedInReport(job.path, outcome, options);
  return outcome;
}

int OutputFailure(const OutputFailed& failed) {
  WriteStandard(Stream::Error, "zindle: standard output: " + SystemMessage(failed.error) + "\n");
  return 2;
}

}  // namespace

int Run(const Options& options) {
  PrepareStandardStreams();
  if (options.mode == Mode::PrintConfig) {
    try {
      WriteStandard(Stream::Output, DescribeSettings(options, options.paths[0]));
      CloseStandardOutput();
    } catch (const ConfigError& error) {
      WriteStandard(Stream::Error, std::string("zindle: ") + error.what() + "\n");
      return 2;
    } catch (const OutputFailed& failed) {
      return OutputFailure(failed);
    } catch (const OutputClosed&) {
      return 2;
    }
    return 0;
  }
  if (options.noPath && StandardInputIsTerminal()) {
    // Waiting for typed code is never what was meant.
    WriteStandard(Stream::Error,
                  "zindle: no path given; name files or folders (zindle --check src/), or give "
                  "code on standard input (zindle < a.abap); zindle --help tells more\n");
    return 2;
  }
  CatchInterrupts();
  JobList list;
  try {
    list = CollectJobs(options);
  } catch (const ConfigError& error) {
    WriteStandard(Stream::Error, std::string("zindle: ") + error.what() + "\n");
    return 2;
  }
  const std::vector<Job>& jobs = list.jobs;
  std::size_t files = 0;
  std::size_t changed = 0;
  std::size_t failed = 0;
  try {
    BufferedStandardOutput output;
    const auto process = [&](std::size_t i) { return Process(jobs[i], options); };
    // Anything else a file's conversion throws is that file's failure.
    const auto failure = [&](std::size_t i, const std::string& what) {
      Outcome outcome;
      outcome.done = true;
      outcome.failed = true;
      outcome.err = Failure(jobs[i].path, what);
      return outcome;
    };
    const bool document = options.mode == Mode::Check && WholeDocument(options.report);
    std::vector<CheckedFile> checked;
    RunInOrder<Outcome>(jobs.size(), options.jobs, process, failure, [&](Outcome outcome) {
      if (document && outcome.checked) checked.push_back(std::move(outcome.report));
      output.add(outcome.out);
      output.add(outcome.converted.view());
      if (!outcome.err.empty()) {
        output.flush();
        WriteStandard(Stream::Error, outcome.err);
      }
      files += outcome.done ? 1 : 0;
      changed += outcome.changed ? 1 : 0;
      failed += outcome.failed ? 1 : 0;
    });
    // A report that is one document is written whole, also when the run was interrupted: what
    // was looked at until then.
    if (document) output.add(DocumentReport(options.report, checked));
    output.flush();
    CloseStandardOutput();
  } catch (const OutputFailed& failed) {
    return OutputFailure(failed);
  } catch (const OutputClosed&) {
    return 2;  // without a word, as `head` users expect, but never as a success
  }
  const int interrupted = Interrupted();
  const bool onlyStandardInput = jobs.size() == 1 && jobs[0].standardInput;
  if ((!options.quiet || interrupted != 0) && !onlyStandardInput) {
    const char* verb = options.mode == Mode::Convert ? "converted" : "would change";
    std::string summary =
        "zindle: " + std::to_string(files) + " files, " + std::to_string(changed) + " " + verb;
    if (failed > 0) summary += ", " + std::to_string(failed) + " failed";
    if (interrupted != 0) summary += "; interrupted";
    WriteStandard(Stream::Error, summary + "\n");
  }
  if (interrupted != 0) return interrupted;
  if (failed > 0) return 2;
  return options.mode != Mode::Convert && changed > 0 ? 1 : 0;
}

}  // namespace zindle::cli
