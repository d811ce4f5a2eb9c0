// lingxi-links: the application start-up hands over to ProgramEntry.
#include "app/program_entry.h"
#include "platform/gui/runtime.h"

int main(int argc, char** argv) { gui::StartApplication(argc, argv, &app::ProgramEntry); }
