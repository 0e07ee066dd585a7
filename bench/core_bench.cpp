#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "conversion/LineCase.h"
#include "conversion/SourceFile.h"
#include "conversion/SourceText.h"
#include "conversion/abap/Indenter.h"

namespace {

namespace fs = std::filesystem;

// The corpus files concatenated: real ABAP, about 7.8 MB.
const std::string& CorpusText() {
  static const std::string text = [] {
    std::string all;
    const fs::path root = ZINDLE_CORPUS_DIR;
    if (!fs::is_directory(root)) {
      // Figures from made-up text would look like the real ones: none at all is better.
      std::fprintf(stderr, "core_bench: no corpus at %s\n", ZINDLE_CORPUS_DIR);
      std::exit(2);
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.path().extension() != ".abap") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
  }();
  return text;
}

void BM_ConvertLine(benchmark::State& state) {
  const std::string line = "    lv_value = to_upper( iv_text ). \" keep this Comment as it is";
  for (auto _ : state)
    benchmark::DoNotOptimize(zindle::ConvertLine(line, zindle::CaseChoice::Upper));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ConvertLine);

void BM_RecaseCopy(benchmark::State& state) {
  const std::string& text = CorpusText();
  std::string out(text.size(), '\0');
  for (auto _ : state) {
    zindle::RecaseCopy(out.data(), text.data(), text.size(), zindle::CaseChoice::Upper);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RecaseCopy);

void BM_LoadAndSave(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path();
  const std::string in = (dir / "zindle-bench-in.abap").string();
  const std::string out = (dir / "zindle-bench-out.abap").string();
  {
    std::ofstream file(in, std::ios::binary);
    file << CorpusText();
  }
  for (auto _ : state) {
    zindle::LineList lines;
    zindle::LoadSourceFile(in, zindle::CaseChoice::Upper, lines);
    if (state.range(0) != 0) zindle::SaveSourceFile(out, lines);
    benchmark::DoNotOptimize(lines.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CorpusText().size()));
  fs::remove(in);
  fs::remove(out);
}
BENCHMARK(BM_LoadAndSave)->ArgName("save")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The corpus through each mode in memory, from a fresh copy each time (the copy is timed too):
// what the command line's modes cost without their reading and writing.
void BM_Convert(benchmark::State& state, zindle::TextRules rules) {
  const std::string& text = CorpusText();
  std::string work;
  std::string grown;
  for (auto _ : state) {
    work.assign(text);
    grown.clear();
    benchmark::DoNotOptimize(zindle::Convert(work.data(), work.size(), rules, grown).changed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
using zindle::CaseChoice;
using zindle::CaseStyle;
using zindle::CodeRule;
using zindle::LineEnds;
BENCHMARK_CAPTURE(BM_Convert, upper,
                  {CaseChoice::Upper, LineEnds::Keep, CodeRule::AbapLiterals, CaseStyle::AllCode,
                   false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, indent_keep_case,
                  {CaseChoice::Upper, LineEnds::Keep, CodeRule::AbapLiterals, CaseStyle::Keep,
                   true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, keywords_upper,
                  {CaseChoice::Upper, LineEnds::Keep, CodeRule::AbapLiterals, CaseStyle::Keywords,
                   false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, indent_keywords_upper,
                  {CaseChoice::Upper, LineEnds::Keep, CodeRule::AbapLiterals, CaseStyle::Keywords,
                   true})
    ->Unit(benchmark::kMillisecond);

// The statements' layout alone, as --lines and the language server read it.
void BM_IndentScan(benchmark::State& state) {
  const std::string& text = CorpusText();
  for (auto _ : state) {
    zindle::abap::Indenter indenter;
    indenter.scan(text.data(), text.size());
    benchmark::DoNotOptimize(indenter.moves().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_IndentScan)->Unit(benchmark::kMillisecond);

}  // namespace
