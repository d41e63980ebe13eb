#include "main/Main.h"

void TMainFrm::ApplyContentUpdates() {}
