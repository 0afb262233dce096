// nimbaris-batch: moist-air states from CSV, and the psychrometric chart.
#include "batch/run.h"

int main(int argc, char** argv) { return nimbaris::batch::batch_main(argc, argv); }
