// Build-time generator: draws every picture and synthesises every sound into one resource folder.
#include "gen_assets.hpp"

#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

// Builds the whole asset folder: makes the output subdirectories, gathers the sound, image and
// icon jobs into one vector, and lets one worker per hardware thread run them. The workers share
// an atomic index, so each job is taken once, and the vector must not change while they run. A job
// that throws is reported and counted while the rest go on, and the exit code is then 1.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: gen_assets OUTPUT_DIR\n";
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  std::string dir = argv[1];
  std::filesystem::create_directories(dir + "/images");
  std::filesystem::create_directories(dir + "/audio");
  std::filesystem::create_directories(dir + "/icons");

  // Sounds first: the music takes longest, so it should not start last.
  std::vector<Job> jobs = soundJobs(dir);
  for (Job& job : imageJobs(dir)) jobs.push_back(std::move(job));
  for (Job& job : iconJobs(dir)) jobs.push_back(std::move(job));

  std::atomic<size_t> next{0};
  std::mutex errorLock;
  int failures = 0;
  auto worker = [&] {
    for (size_t i; (i = next++) < jobs.size();) {
      try {
        jobs[i]();
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> hold(errorLock);
        std::cerr << "gen_assets: " << e.what() << "\n";
        ++failures;
      }
    }
  };
  // hardware_concurrency() may return 0 when the count is unknown; max then still gives one
  // worker.
  std::vector<std::thread> threads(std::max(1u, std::thread::hardware_concurrency()));
  for (std::thread& t : threads) t = std::thread(worker);
  for (std::thread& t : threads) t.join();

  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  start);
  std::cout << "gen_assets: " << jobs.size() - failures << " files in " << ms.count() << " ms\n";
  return failures ? 1 : 0;
}
