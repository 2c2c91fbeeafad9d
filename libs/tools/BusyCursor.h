#pragma once

// The hourglass while a long action runs, put back on every path; only where a
// GUI application runs (a console run has no cursor to change).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_set = false;
};
