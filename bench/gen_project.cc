// Generates a valid project file of random ratio comparisons, for
// benchmarks and stress tests.
//
//   choice_gen [options] > project.txt
//     --alternatives N   number of alternatives (default 1000)
//     --statements M     number of ratio statements (default 50000)
//     --per K            alternatives per statement (default 2)
//     --components C     number of connected components (default 1)
//     --noise S          standard deviation of the log2 noise of each number (default 0.3)
//     --shape random|chain|full
//                        random: a random spanning tree per component plus random
//                        statements inside components; chain: statements only between
//                        neighbours along one path per component; full: every statement
//                        names all alternatives of a random component, in random order
//                        (default random)
//     --seed X           random seed (default 1)
//
// Every component gets at least a spanning tree of statements, so the
// component count is exact when M is at least N - C (K = 2); with the shape
// full, when every component is drawn at least once.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Options {
  long alternatives = 1000;
  long statements = 50000;
  int per = 2;
  long components = 1;
  double noise = 0.3;
  std::string shape = "random";
  unsigned long seed = 1;
};

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr, "choice_gen: %s\n", why);
  std::exit(2);
}

Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) usage((std::string("missing value for ") + name).c_str());
      return argv[++i];
    };
    if (!std::strcmp(argv[i], "--alternatives"))
      o.alternatives = std::atol(value("--alternatives"));
    else if (!std::strcmp(argv[i], "--statements"))
      o.statements = std::atol(value("--statements"));
    else if (!std::strcmp(argv[i], "--per"))
      o.per = std::atoi(value("--per"));
    else if (!std::strcmp(argv[i], "--components"))
      o.components = std::atol(value("--components"));
    else if (!std::strcmp(argv[i], "--noise"))
      o.noise = std::atof(value("--noise"));
    else if (!std::strcmp(argv[i], "--shape"))
      o.shape = value("--shape");
    else if (!std::strcmp(argv[i], "--seed"))
      o.seed = std::strtoul(value("--seed"), nullptr, 10);
    else
      usage((std::string("unknown option ") + argv[i]).c_str());
  }
  if (o.alternatives < 2 || o.components < 1 || o.per < 2 || o.alternatives < 2 * o.components ||
      (o.shape != "random" && o.shape != "chain" && o.shape != "full"))
    usage("need alternatives >= 2 * components, per >= 2, shape random, chain or full");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parseOptions(argc, argv);
  std::mt19937_64 rng(o.seed);
  std::normal_distribution<double> normal(0.0, 1.0);

  const long n = o.alternatives;
  std::vector<double> truth(n);  // log2 worth of every alternative
  for (double& x : truth) x = 2.0 * normal(rng);
  // Component of alternative v: v % C, so components interleave in the
  // vertex list; members[c] lists them.
  std::vector<std::vector<long>> members(o.components);
  for (long v = 0; v < n; ++v) members[v % o.components].push_back(v);

  std::printf(
      "#!\n# generated: %ld alternatives, %ld statements, %d per statement, "
      "%ld components, noise %g, shape %s, seed %lu\n",
      n, o.statements, o.per, o.components, o.noise, o.shape.c_str(), o.seed);
  std::printf("interface: {choice};\nname: {Generated};\n");
  const long perLine = 1000;
  for (long v = 0; v < n; v += perLine) {
    std::printf("vertices: {");
    for (long u = v; u < n && u < v + perLine; ++u) std::printf(u == v ? "v%ld" : ",v%ld", u);
    std::printf("};\n");
  }

  auto statement = [&](const std::vector<long>& alts) {
    std::printf("ratio: {");
    for (std::size_t i = 0; i < alts.size(); ++i) std::printf(i ? ":v%ld" : "v%ld", alts[i]);
    std::printf(" = ");
    for (std::size_t i = 0; i < alts.size(); ++i) {
      const double x = std::exp2(truth[alts[i]] + o.noise * normal(rng));
      std::printf(i ? ":%.6g" : "%.6g", x);
    }
    std::printf("};\n");
  };

  long written = 0;
  // Backbone: a spanning tree (random) or a path (chain) per component; a
  // full statement connects its component by itself.
  for (long c = 0; c < o.components && written < o.statements && o.shape != "full"; ++c) {
    const auto& m = members[c];
    for (std::size_t i = 1; i < m.size() && written < o.statements; ++i) {
      const long other = o.shape == "chain"
                             ? m[i - 1]
                             : m[std::uniform_int_distribution<std::size_t>(0, i - 1)(rng)];
      statement({m[i], other});
      ++written;
    }
  }
  // The rest: random statements inside a random component (chain: again
  // between path neighbours only).
  while (written < o.statements) {
    const auto& m = members[std::uniform_int_distribution<long>(0, o.components - 1)(rng)];
    std::vector<long> alts;
    if (o.shape == "chain") {
      const std::size_t i = std::uniform_int_distribution<std::size_t>(1, m.size() - 1)(rng);
      alts = {m[i], m[i - 1]};
    } else if (o.shape == "full") {
      alts = m;
      std::shuffle(alts.begin(), alts.end(), rng);
    } else {
      const int k = std::min<int>(o.per, static_cast<int>(m.size()));
      while (static_cast<int>(alts.size()) < k) {
        const long v = m[std::uniform_int_distribution<std::size_t>(0, m.size() - 1)(rng)];
        bool seen = false;
        for (long a : alts) seen = seen || a == v;
        if (!seen) alts.push_back(v);
      }
    }
    statement(alts);
    ++written;
  }
  std::printf("flownorm: {0};\n");
  return 0;
}
