// Runs every fuzz target over a few thousand deterministic inputs: random
// bytes laced with the syntax's tokens, and mutations of valid seeds. Built
// with the sanitizers and run by ctest, so each build exercises the targets
// even where libFuzzer is not available.
//
//   fuzz_smoke [seed [inputs-per-target]]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "tests/support/script_bytes.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each target stops early past this, so the run stays within a few seconds
// on a slow machine; the input sequence itself never depends on time.
constexpr double kSecondsPerTarget = 0.8;

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {  // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }

 private:
  uint64_t state_;
};

std::string Nul() { return std::string(1, '\0'); }
// The leading control bytes of an input; either may be zero.
std::string Bytes(char first) { return std::string(1, first); }
std::string Bytes(char first, char second) {
  return std::string(1, first) + second;
}

const std::vector<std::string>& Tokens() {
  static const std::vector<std::string> tokens = {
      "<", ">", "<?", "?", ",", "+", "=", "\\", "\\n", "\"", " ", "\t", Nul(),
      "SETUPVER,", "SETUPVER,11", "SETUPVER,12", "SETUPVER,13", "INSTTYPE",
      "INSTTYPE0,", "INSTTYPE9,", "?INSTTYPE1?", "?INSTTYPE?", "MEDIA0,",
      "MEDIA3,", "STARTPRG,", "REG,", "TITLE,", "MESSAGE,", "A,", "B,",
      "a.dat=100=1A2B3C4D", "=-", "=2147483647", "<TARGETDIR>", "<SAVEGAME>",
      "<?SAVEGAME>", "<A>", "<?A>", "A,x<A>", "B,<A><A><A><B>", "\x81",
      "\x95\x5C", "\x83\x5C", "\xFC", "-", "--", "-c", "-u", "-C", "-U",
  };
  return tokens;
}

std::string Script(const std::vector<std::string>& entries) {
  return ScriptBytes(entries, Trailer::kNone);
}

const std::vector<std::string> kSampleEntries = {
    "SETUPVER,12", "TITLE,サンプル", "SELECTDIR,<PROGRAMFILES>\\Torvane",
    "TARGETDIR,<SELECTDIR>\\ゲーム表", "MENUDIR,<STARTMENU>\\ソフト",
    "INSTTYPE0,BASE+DATA,標準,説明\\nです", "INSTTYPE2,BASE+DATA+MOVIE,最大,全部",
    "MEDIA0,Disc 1,DISC1", "MEDIA3,Disc 4,DISC4",
    "BASE,readme.txt=1=F85FE7E7", "DATA,data=-,data\\a.dat=1=FB210F67",
    "STARTPRG,?INSTTYPE0?<TARGETDIR>\\game.exe,ゲーム,<MENUDIR>",
    "REG,HKLM,Software\\Torvane,Path,<TARGETDIR>", "MESSAGE,注意\\n読んで",
    "EXEC,<?SAVEGAME>\\x?<TARGETDIR>\\y", "A,x<A>"};

std::vector<std::string> LoaderSeeds() {
  std::vector<std::string> entries11 = kSampleEntries;
  entries11[0] = "SETUPVER,11";
  std::vector<std::string> entries13 = kSampleEntries;
  entries13[0] = "SETUPVER,13";
  // The first byte asks the target to append the right trailer.
  return {Bytes(1) + Script(kSampleEntries), Bytes(0) + Script(entries11),
          Bytes(1) + Script(entries13), Bytes(0) + Script(kSampleEntries),
          Bytes(1)};
}

std::vector<std::string> ExpandSeeds() {
  std::string script = Script(kSampleEntries);
  return {
      Bytes(1, 6) + "<TARGETDIR>\\save" + Nul() + "D:\\" + Nul() + Nul() + script,
      Bytes(0, 5) + "X<?SAVEGAME>\\a?Y<A>" + Nul() + "C:\\g" + Nul() + "S:\\" +
          Nul() + script,
      Bytes(1, 0) + "?INSTTYPE1?<TARGETDIR>\\a,<EXEC>,b" + Nul() + "T" + Nul() +
          Nul() + script,
      Bytes(0, 7) + "<B>" + Nul() + Nul() + Nul() + "A,<B><B>" + Nul() +
          "B,<A><A>",
  };
}

std::vector<std::string> CommandLineSeeds() {
  return {"-c \"X:\\My Game\"", "-- -u C:\\Game\\uinst.dat", "---Cpath",
          "  -U \"unterminated", "-x", "--"};
}

std::string RandomInput(Random& r) {
  std::string input;
  size_t parts = r.Below(64);
  for (size_t i = 0; i < parts; ++i) {
    if (r.Below(3) == 0) {
      input += Tokens()[r.Below(Tokens().size())];
    } else {
      input += static_cast<char>(r.Below(256));
    }
  }
  return input;
}

std::string Mutate(Random& r, std::string input) {
  size_t count = 1 + r.Below(8);
  for (size_t i = 0; i < count; ++i) {
    size_t at = r.Below(input.size() + 1);
    switch (r.Below(6)) {
      case 0:  // flip a byte
        if (!input.empty()) input[r.Below(input.size())] ^= static_cast<char>(1 + r.Below(255));
        break;
      case 1:
        input.insert(at, Tokens()[r.Below(Tokens().size())]);
        break;
      case 2:  // delete a range
        input.erase(at, r.Below(16));
        break;
      case 3:  // repeat a range
        input.insert(at, input.substr(r.Below(input.size() + 1), r.Below(32)));
        break;
      case 4: {  // a long run, past the 255 and 1023 byte bounds
        static const size_t lengths[] = {254, 255, 256, 1022, 1023, 1024, 1500};
        input.insert(at, std::string(lengths[r.Below(7)], "aA<\\,?\x95"[r.Below(7)]));
        break;
      }
      default:
        input.resize(at);
        break;
    }
  }
  return input;
}

struct Target {
  const char* name;
  int (*run)(const uint8_t*, size_t);
  std::vector<std::string> seeds;
};

}  // namespace

// A smaller quarantine than the default 256 MB: the targets allocate and
// free many small blocks, and cycling through fresh pages costs more time
// than the inputs themselves.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

int main(int argc, char** argv) {
  uint64_t seed = argc > 1 ? strtoull(argv[1], nullptr, 0) : 20261207;
  size_t inputs = argc > 2 ? strtoul(argv[2], nullptr, 0) : 3000;
  Target targets[] = {
      {"load_setup_script", FuzzLoadSetupScript, LoaderSeeds()},
      {"expand_text", FuzzExpandText, ExpandSeeds()},
      {"parse_command_line", FuzzParseCommandLine, CommandLineSeeds()},
  };
  for (Target& target : targets) {
    Random r(seed);
    Clock::time_point start = Clock::now();
    size_t done = 0;
    for (; done < inputs; ++done) {
      std::string input;
      if (done < target.seeds.size()) {
        input = target.seeds[done];
      } else if (r.Below(4) == 0) {
        input = RandomInput(r);
      } else {
        input = Mutate(r, target.seeds[r.Below(target.seeds.size())]);
      }
      target.run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
      if ((done & 63) == 63 &&
          std::chrono::duration<double>(Clock::now() - start).count() >
              kSecondsPerTarget) {
        ++done;
        break;
      }
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    printf("%-20s %5zu inputs in %.2f s\n", target.name, done, seconds);
  }
  return 0;
}
