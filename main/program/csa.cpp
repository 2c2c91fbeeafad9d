// CSA: the automatic-backup program. The main program writes its settings and
// runs it at every start with the settings file's path; this one keeps no
// archive and ends at once.
int main() { return 0; }
