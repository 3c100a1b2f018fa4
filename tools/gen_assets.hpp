// The generator's units of work: each job writes one asset file and may run on any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

using Job = std::function<void()>;

// One job per picture, written under dir + "/images/".
std::vector<Job> imageJobs(const std::string& dir);
// The app icon at each size a web manifest asks for, written under dir + "/icons/".
std::vector<Job> iconJobs(const std::string& dir);
// One job per sound, written under dir + "/audio/".
std::vector<Job> soundJobs(const std::string& dir);
