#pragma once

#include <random>

// The faults a simulated register makes, of Kinds kinds: each kind at a rate
// drawn from one seeded source, and a number of them injected after so many
// chances have passed. Not locked: the register holding it locks.
template <int Kinds>
class TTecSimFaults {
public:
  void SetRate(int kind, double rate) { m_rates[kind] = rate; }
  void Seed(unsigned seed) { m_random.seed(seed); }
  // Count faults of Kind, the first after Skip chances have passed.
  void Inject(int kind, int count, int skip) {
    m_injected[kind] += count;
    m_skip[kind] = skip;
  }
  // What is injected and not yet made goes.
  void ClearInjected() {
    for (int k = 0; k < Kinds; ++k) m_injected[k] = m_skip[k] = 0;
  }
  void Clear() {
    ClearInjected();
    for (int k = 0; k < Kinds; ++k) {
      m_rates[k] = 0;
      m_made[k] = 0;
    }
  }
  int Made(int kind) const { return m_made[kind]; }
  // Whether this chance of Kind fails: an injected fault first, else the rate.
  bool Draw(int kind) {
    if (m_injected[kind] > 0) {
      if (m_skip[kind] > 0) {
        --m_skip[kind];
        return false;
      }
      --m_injected[kind];
      ++m_made[kind];
      return true;
    }
    if (m_rates[kind] > 0 && std::uniform_real_distribution<double>(0, 1)(m_random) < m_rates[kind]) {
      ++m_made[kind];
      return true;
    }
    return false;
  }
  // The source the rates draw from, for a register's other random choices.
  std::mt19937& Random() { return m_random; }

private:
  std::mt19937 m_random{1};
  double m_rates[Kinds] = {};
  int m_injected[Kinds] = {};
  int m_skip[Kinds] = {};
  int m_made[Kinds] = {};
};
