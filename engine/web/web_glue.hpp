// The page's side of the browser backend (web/library_rvh.js): WebAudio, storage and the page.
#pragma once

extern "C" {

// Audio. The page decodes a sound when it is first played, and the effects one by one once the
// first frame is up. A play asked for before its sound has decoded, or before the first touch
// let the page make sound, starts as soon as it can; an effect more than 100 ms late is dropped
// instead, while music starts however late. music is 1 for a music track.
void rvh_audio_load(int sound, const char* path, int music);
void rvh_audio_play(int channel, int sound, int loops);
void rvh_audio_stop(int channel);
void rvh_audio_volume(int channel, float volume);

// Storage of documents: the browser's local storage, or the page's memory when persistent is
// 0 or the browser has none. A size of -1 means the document does not exist.
void rvh_storage_open(int persistent);
int rvh_storage_size(const char* name);
void rvh_storage_read(const char* name, char* bytes);
// 1 when kept, -1 when the storage is full, 0 when it refuses writes (or another tab holds
// the save).
int rvh_storage_write(const char* name, const char* bytes, int size);
int rvh_storage_rename(const char* from, const char* to);  // 0 when from is missing
// A copy of a document for the player: the share sheet where the browser shares files, else a
// download.
void rvh_storage_offer(const char* name, const char* bytes, int size);
// Opens the file picker; the page answers through rvh_storage_chosen, with no file larger than
// largest.
void rvh_storage_ask(int largest);
void rvh_storage_keep();           // asks once that the storage be kept for good
int rvh_storage_may_be_dropped();  // 1 on iOS Safari outside the home screen

// The page: whether it stands in portrait (the game waits behind a "turn your phone" sign),
// where the canvas's top-left corner is in client pixels, the first frame drawn, a script's
// end and what each frame cost.
int rvh_page_portrait();
void rvh_page_canvas_origin(double* left, double* top);
void rvh_page_first_frame();
void rvh_page_script_ended(int exitCode);
void rvh_page_frame_cost(double ms, int whole);

// What the page still brings after the first frame, by the full path a file is opened by
// (/resources/images/bg.png): 1 while that file is still to come; how many are; how many of
// those whose path begins with prefix. A new version of the game installed and waiting, and the
// reload that starts it.
int rvh_arriving(const char* path);
int rvh_arriving_count();
int rvh_arriving_under(const char* prefix);
int rvh_update_ready();
void rvh_reload();
}
