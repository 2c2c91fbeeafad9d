#include "platform/win/system.h"

#include <QSysInfo>

#include <chrono>
#include <thread>

namespace win {

QString computerName() {
    // Windows' computer name is the NetBIOS name: capitals, up to 15 characters.
    return QSysInfo::machineHostName().section(u'.', 0, 0).toUpper().left(15);
}

void Sleep(quint32 milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace win
