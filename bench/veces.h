#pragma once
// Runs of one side of a benchmark and its baseline, taken in turns (so that a
// busy moment of the machine falls on both), with the wall clock and the
// process's processor time of each run; printed as median, min and max. On a
// machine shared with other work the processor time moves far less than the
// wall clock, and the median less than any single run.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace veces {

// Processor time of the process (every thread, user and system), in ms.
inline double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double paredMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The figures of one side over its runs.
class Serie {
public:
    void agregar(double v) { m_v.push_back(v); }
    bool vacia() const { return m_v.empty(); }
    double mediana() const { return ordenada()[m_v.size() / 2]; }
    double minimo() const { return ordenada().front(); }
    double maximo() const { return ordenada().back(); }
    // "12.34 (11.90-14.02)": median (min-max).
    const char* texto(char* buffer, size_t n) const {
        std::snprintf(buffer, n, "%.2f (%.2f-%.2f)", mediana(), minimo(), maximo());
        return buffer;
    }

private:
    std::vector<double> ordenada() const {
        std::vector<double> v = m_v;
        std::sort(v.begin(), v.end());
        return v;
    }
    std::vector<double> m_v;
};

// Wall clock and processor time of the runs of one side, in ms.
struct Lado {
    Serie pared, proceso;
    template <typename F>
    void medir(F&& f) {
        const double p0 = paredMs(), c0 = cpuMs();
        f();
        pared.agregar(paredMs() - p0);
        proceso.agregar(cpuMs() - c0);
    }
};

// One line each for the wall clock and processor time of a side against its
// baseline: median (min-max) of each and the ratio of the medians.
inline void informe(const char* que, const Lado& nuestro, const Lado& base, const char* nombreBase = "baseline") {
    char a[64], b[64];
    std::printf("%-40s wall ms %s   %s %s   ratio %.2f\n", que, nuestro.pared.texto(a, sizeof a), nombreBase,
                base.pared.texto(b, sizeof b), nuestro.pared.mediana() / base.pared.mediana());
    std::printf("%-40s  cpu ms %s   %s %s   ratio %.2f\n", "", nuestro.proceso.texto(a, sizeof a), nombreBase,
                base.proceso.texto(b, sizeof b), nuestro.proceso.mediana() / base.proceso.mediana());
}

// One line each for a side's single cold first run against its baseline's.
inline void informeFrio(const char* que, const Lado& nuestro, const Lado& base, const char* nombreBase = "baseline") {
    std::printf("%-40s wall ms %.2f   %s %.2f   ratio %.2f (cold, one run)\n", que, nuestro.pared.mediana(),
                nombreBase, base.pared.mediana(), nuestro.pared.mediana() / base.pared.mediana());
    std::printf("%-40s  cpu ms %.2f   %s %.2f   ratio %.2f\n", "", nuestro.proceso.mediana(), nombreBase,
                base.proceso.mediana(), nuestro.proceso.mediana() / base.proceso.mediana());
}

// `n` runs of each side, taking turns and alternating which side goes first
// (so that neither always finds the caches as the other left them); `antes`
// prepares each run of ours outside its time.
template <typename F, typename G, typename P>
void alternar(int n, Lado& nuestro, F&& f, Lado& base, G&& g, P&& antes) {
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0) {
            antes();
            nuestro.medir(f);
            base.medir(g);
        } else {
            base.medir(g);
            antes();
            nuestro.medir(f);
        }
    }
}

// `n` rounds over several sides, each round beginning one side later than the
// one before, so that every side goes first as often as the others.
inline void rondas(int n, const std::vector<std::pair<Lado*, std::function<void()>>>& lados) {
    const size_t k = lados.size();
    for (int i = 0; i < n; ++i)
        for (size_t j = 0; j < k; ++j) {
            const auto& [lado, trabajo] = lados[(size_t(i) + j) % k];
            lado->medir(trabajo);
        }
}

template <typename F, typename G>
void alternar(int n, Lado& nuestro, F&& f, Lado& base, G&& g) {
    alternar(n, nuestro, std::forward<F>(f), base, std::forward<G>(g), [] {});
}

// A side against its baseline: the first run of each apart (cold: caches and
// files as the machine left them), then `n` runs of each taken in turns;
// `antes` prepares each run of ours outside its time, the first one too.
struct Comparacion {
    Lado frio, frioBase, nuestro, base;
};

template <typename F, typename G, typename P>
Comparacion comparar(int n, F&& f, G&& g, P&& antes) {
    Comparacion c;
    antes();
    c.frio.medir(f);
    c.frioBase.medir(g);
    alternar(n, c.nuestro, f, c.base, g, antes);
    return c;
}

template <typename F, typename G>
Comparacion comparar(int n, F&& f, G&& g) {
    return comparar(n, f, g, [] {});
}

// The lines of the cold runs ("<que>, first run"), then those of the runs after.
inline void informe(const char* que, const Comparacion& c, const char* nombreBase = "baseline") {
    informeFrio((std::string(que) + ", first run").c_str(), c.frio, c.frioBase, nombreBase);
    informe(que, c.nuestro, c.base, nombreBase);
}

}  // namespace veces
