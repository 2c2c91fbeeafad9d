#pragma once

#include "libs/filing/dialogs/F_AVANCE.h"

#include <QApplication>
#include <QString>

#include <ctime>
#include <functional>

// The steps of a long run shown in its progress window at most once every
// interval, counted from the making of this object (the window has just been
// shown): a repaint and a round of pending events for each of thousands of
// records took more time than the records. Steps in between are gathered and
// given to the window as one, which leaves its bar where the single steps would
// have left it; a step that could reach the bar's end (where the window may
// start over) is given on its own, as are all steps after a negative one, but
// drawn only with the next showing. Flush() shows what is not shown yet, before
// the window is closed or its value read. What else the run shows beside the
// window (its counters) can be brought up to date just before each showing,
// instead of at every step.
class AvanceEspaciado {
public:
    explicit AvanceEspaciado(F_AVANCE& avance, int intervaloMs = 50)
        : m_avance(avance), m_intervalo(intervaloMs), m_mostrado(ahora()) {}

    // Called before each showing of the window, before its pending events run.
    void AntesDeMostrar(std::function<void()> f) { m_antes = std::move(f); }

    // One step of `valor`; `mensaje` makes the window's text, only when it is
    // shown. True when the step was shown (and pending events were run). The
    // last `mensaje` is kept for a later Flush: what it reads must live until then.
    bool Incrementar(qint32 valor, const std::function<QString()>& mensaje) {
        m_mensaje = mensaje;
        const bool juntable = valor >= 0 && m_pendiente >= 0 &&
                              qint64(m_avance.lngValorBarra()) + m_pendiente + valor < qint64(m_avance.lngMaximo());
        if (juntable) {
            m_pendiente += valor;
        } else {
            Juntar();
            m_avance.MoverBarra(valor);
        }
        m_sinMostrar = true;
        if (m_intervalo > 0 && ahora() - m_mostrado < m_intervalo) return false;
        Flush();
        return true;
    }

    // Shows the steps not shown yet, if any.
    void Flush() {
        if (!m_sinMostrar) return;
        Juntar();
        m_sinMostrar = false;
        if (m_antes) m_antes();
        m_avance.Dibujar(m_mensaje ? m_mensaje() : QString());
        QApplication::processEvents();
        m_mostrado = ahora();
    }

private:
    // Milliseconds of the system's coarse clock: asked at every step, the
    // precise one cost more than many a step, and an interval of tens of
    // milliseconds needs no finer one.
    static qint64 ahora() {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }

    // The gathered steps given to the window's bar as one.
    void Juntar() {
        if (m_pendiente == 0) return;
        const qint64 pendiente = m_pendiente;
        m_pendiente = 0;
        m_avance.MoverBarra(qint32(pendiente));
    }

    F_AVANCE& m_avance;
    int m_intervalo;
    qint64 m_mostrado;  // when the window was last shown
    qint64 m_pendiente = 0;
    bool m_sinMostrar = false;
    std::function<QString()> m_mensaje;
    std::function<void()> m_antes;
};
