#pragma once

#include <QString>

// The program's name and version. The version is the build's major.minor.revision;
// a revision above 0 marks a test build (test update server, test flag of the
// writs, test identifiers accepted).
namespace win {

struct Version {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

// The version this build was made with.
Version programVersion();
// "major.minor.revision".
QString versionText(const Version& version = programVersion());
bool isTestBuild(const Version& version);
bool isTestBuild();

// The running program's file name without folder and extension ("GQ130_2014"),
// as VB's App.EXEName.
QString exeName();

}  // namespace win
