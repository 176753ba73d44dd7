#include "base/CategoryLoggers.h"

namespace quellix {
namespace {

struct Loggers {
    CategoryLogger serialPort{"Serial port", false};
    CategoryLogger thermocouples{"Thermocouples unit", false};
    CategoryLogger synchronizer{"Synchronizer", false};
    CategoryLogger pid{"PID", true};
    CategoryLogger k2000{"K2000", false};
    CategoryLogger lls{"LLS", false};
    CategoryLogger form{"Form", false};
    CategoryLogger thread2401{"Thread 2401", false};

    Loggers() {
        serialPort.Clear();
        serialPort.Send("SerialPort unit initialize");
        k2000.Clear();
        thread2401.Clear();
    }
};

Loggers& All() {
    static Loggers loggers;
    return loggers;
}

} // namespace

CategoryLogger& LogSerialPort() {
    return All().serialPort;
}
CategoryLogger& LogThermocouples() {
    return All().thermocouples;
}
CategoryLogger& LogSynchronizer() {
    return All().synchronizer;
}
CategoryLogger& LogPID() {
    return All().pid;
}
CategoryLogger& LogK2000() {
    return All().k2000;
}
CategoryLogger& LogLLS() {
    return All().lls;
}
CategoryLogger& LogForm() {
    return All().form;
}
CategoryLogger& LogThread2401() {
    return All().thread2401;
}

void CreateCategoryLoggers() {
    All();
}

std::vector<CategoryLogger*> AllCategoryLoggers() {
    Loggers& l = All();
    return {&l.serialPort, &l.thermocouples, &l.synchronizer, &l.pid,
            &l.k2000,      &l.lls,           &l.form,         &l.thread2401};
}

} // namespace quellix
