// Every picture of the game, drawn from simple shapes: gen_scenes.cpp, gen_things.cpp and
// gen_people.cpp each list what they draw, with its size; this file writes them all.
#include <string>
#include <vector>

#include "gen_assets.hpp"
#include "gen_images.hpp"

namespace {

// Built piecewise: GCC 12 warns falsely on chained string + at -O3.
std::string numbered(const char* prefix, int n) {
  std::string name = prefix;
  name += std::to_string(n);
  name += ".png";
  return name;
}

void writePicture(const std::string& path, const Canvas& canvas) {
  if (path.ends_with(".jpg")) {
    writeJpeg(path, canvas, 90);
  } else {
    writePng(path, canvas);
  }
}

}  // namespace

std::vector<Job> imageJobs(const std::string& dir) {
  std::vector<Job> jobs;
  for (const Gallery& gallery : {sceneGallery(), thingGallery(), peopleGallery()}) {
    for (const Picture& p : gallery.pictures) {
      jobs.push_back([dir, p] {
        Canvas canvas(p.width, p.height, p.background);
        p.draw(canvas);
        writePicture(dir + "/images/" + p.file, canvas);
      });
    }
    for (const Family& f : gallery.families) {
      for (int i = 1; i <= f.count; ++i) {
        jobs.push_back([dir, f, i] {
          Canvas canvas(f.width, f.height);
          f.draw(canvas, i);
          writePicture(dir + "/images/" + numbered(f.prefix, i), canvas);
        });
      }
    }
  }
  return jobs;
}

std::vector<Job> iconJobs(const std::string& dir) {
  std::vector<Job> jobs;
  for (int size : {192, 512}) {
    jobs.push_back([dir, size] {
      Canvas canvas(size, size);
      drawAppIcon(canvas);
      writePng(dir + "/icons/icon-" + std::to_string(size) + ".png", canvas);
    });
  }
  return jobs;
}
