// Small random tournaments and an independent maximiser of the rating
// objective, shared by the rating tests.
#pragma once

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "rate/contests.h"

namespace rate_test {

struct TournamentShape {
  int players = 5;
  int contests = 30;
  bool draws = false;    // some results are draws
  bool shares = false;   // some results are shares between 0 and 1
  bool weights = false;  // contests carry weights other than 1
  bool home = false;     // side a is at home in most contests
  int components = 1;    // players split into this many groups that never meet
  unsigned seed = 1;
};

// Contests drawn from true scores spread over [-1.5, 1.5]; every player of
// a group meets the next one at least once (so each group is connected),
// and the first contest of each pair in that chain goes both ways so that no
// group separates (a maximum without a prior exists).
inline choice::ContestSet randomTournament(const TournamentShape& shape) {
  std::mt19937 random(shape.seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  choice::ContestSet set;
  for (int i = 0; i < shape.players; ++i) set.names.push_back("P" + std::to_string(i));
  std::vector<double> truth(shape.players);
  for (double& t : truth) t = -1.5 + 3.0 * unit(random);
  const auto group = [&](int i) { return i % shape.components; };
  const auto outcome = [&](int a, int b, bool home) {
    const double p = 1.0 / (1.0 + std::exp(-(truth[a] - truth[b] + (home ? 0.4 : 0.0))));
    const double u = unit(random);
    if (shape.shares && u < 0.15) return std::round(unit(random) * 100) / 100;
    if (shape.draws && u < 0.3) return 0.5;
    return unit(random) < p ? 1.0 : 0.0;
  };
  const auto weight = [&] { return shape.weights ? 0.25 + 2.0 * unit(random) : 1.0; };
  // The chains: i meets i + components both ways.
  for (int i = 0; i + shape.components < shape.players; ++i) {
    const int j = i + shape.components;
    set.contests.push_back(choice::singleContest(i, j, 1.0, weight(), shape.home));
    set.contests.push_back(choice::singleContest(j, i, 1.0, weight(), shape.home));
  }
  while (static_cast<int>(set.contests.size()) < shape.contests) {
    const int a = static_cast<int>(unit(random) * shape.players);
    const int b = static_cast<int>(unit(random) * shape.players);
    if (a == b || group(a) != group(b)) continue;
    const bool home = shape.home && unit(random) < 0.8;
    set.contests.push_back(choice::singleContest(a, b, outcome(a, b, home), weight(), home));
  }
  return set;
}

// The objective written from its definition, summed contest by contest:
// sum_c w_c [y_c log sigma(d_c) + (1 - y_c) log sigma(-d_c)]
//   + K sum_i [log sigma(s_i) + log sigma(-s_i)] / 2; x holds the scores
// and, when home, eta last.
inline double objective(const choice::ContestSet& set, const Eigen::VectorXd& x, double prior,
                        bool home) {
  const auto log_sigma = [](double t) { return -std::log1p(std::exp(-t)); };
  double sum = 0;
  for (const choice::Contest& c : set.contests) {
    const double d = x(c.a) - x(c.b) + (home && c.home ? x(x.size() - 1) : 0.0);
    const double y = c.share / c.count;
    sum += c.count * c.weight * (y * log_sigma(d) + (1 - y) * log_sigma(-d));
  }
  for (int i = 0; i < set.playerCount(); ++i)
    sum += prior * 0.5 * (log_sigma(x(i)) + log_sigma(-x(i)));
  return sum;
}

// A generic quasi-Newton maximiser: BFGS on central-difference gradients of
// f (step 1e-6), with a backtracking line search and restarts from
// steepest ascent, until the gradient is below 1e-9 or no step rises. It knows nothing of the
// objective's shape.
inline Eigen::VectorXd maximise(const std::function<double(const Eigen::VectorXd&)>& f, int size) {
  const auto gradient = [&](const Eigen::VectorXd& x) {
    Eigen::VectorXd g(size);
    for (int k = 0; k < size; ++k) {
      Eigen::VectorXd up = x, down = x;
      up(k) += 1e-6;
      down(k) -= 1e-6;
      g(k) = (f(up) - f(down)) / 2e-6;
    }
    return g;
  };
  Eigen::VectorXd x = Eigen::VectorXd::Zero(size);
  Eigen::MatrixXd inverse = Eigen::MatrixXd::Identity(size, size);  // of -Hessian
  Eigen::VectorXd g = gradient(x);
  double fx = f(x);
  bool restarted = false;
  for (int iteration = 0; iteration < 2000 && g.cwiseAbs().maxCoeff() > 1e-9; ++iteration) {
    Eigen::VectorXd direction = inverse * g;
    if (direction.dot(g) <= 0) {
      inverse.setIdentity();
      direction = g;
    }
    double t = 1.0;
    Eigen::VectorXd next = x + direction;
    double fnext = f(next);
    while (fnext < fx + 1e-4 * t * direction.dot(g) && t > 1e-12) {
      t /= 2;
      next = x + t * direction;
      fnext = f(next);
    }
    if (!(fnext > fx)) {
      // A poor curvature estimate: start again from steepest ascent, and
      // stop only when that fails too.
      if (restarted) break;
      restarted = true;
      inverse.setIdentity();
      inverse /= std::max(1.0, g.norm());
      continue;
    }
    restarted = false;
    const Eigen::VectorXd gnext = gradient(next);
    const Eigen::VectorXd s = next - x;
    const Eigen::VectorXd y = g - gnext;  // the change of -gradient
    const double sy = s.dot(y);
    if (sy > 1e-300) {
      const Eigen::MatrixXd i = Eigen::MatrixXd::Identity(size, size);
      inverse = (i - s * y.transpose() / sy) * inverse * (i - y * s.transpose() / sy) +
                s * s.transpose() / sy;
    }
    x = next;
    fx = fnext;
    g = gnext;
  }
  return x;
}

}  // namespace rate_test
