// Runs one export as the windows run it (ExportJob on its own thread, read every 100 ms as
// the progress dialog reads it) and prints its wall time.
//   orvalis_export_bench DATA_FOLDER FILE SECONDS [FADE_SECONDS]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "render/Export.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER FILE SECONDS [FADE_SECONDS]\n", argv[0]);
    return 2;
  }
  orvalis::render::ExportRequest request;
  request.row = 10; // MA_M2
  request.trackName = "MA_M2";
  request.dataFolder = std::string(argv[1]) + "/M3DATA/";
  request.file = argv[2];
  request.seconds = std::atoll(argv[3]);
  request.fadeSeconds = argc > 4 ? std::atoll(argv[4]) : 10;
  const auto start = std::chrono::steady_clock::now();
  orvalis::render::ExportJob job(request);
  while (!job.Finished())
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!job.Error().empty()) {
    std::fprintf(stderr, "export failed: %s\n", job.Error().c_str());
    return 1;
  }
  std::printf("%.2f\n", wall);
  return 0;
}
