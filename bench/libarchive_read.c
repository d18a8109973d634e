/* The floor archive_bench.sh holds the program to: libarchive alone reading every entry's bytes of
 * each file named, as tagmora reads an archive (every filter and format it reads, a compressed
 * stream as one file), keeping none of them. Exits 1 when a file cannot be read to its end. */
#include <archive.h>
#include <archive_entry.h>
#include <stdio.h>

static int ReadAll(const char* path) {
  struct archive* archive = archive_read_new();
  archive_read_support_filter_all(archive);
  archive_read_support_format_all(archive);
  archive_read_support_format_raw(archive);
  if (archive_read_open_filename(archive, path, 65536) != ARCHIVE_OK) {
    fprintf(stderr, "%s: %s\n", path, archive_error_string(archive));
    archive_read_free(archive);
    return 1;
  }
  static char block[65536];
  struct archive_entry* entry;
  int status;
  while ((status = archive_read_next_header(archive, &entry)) == ARCHIVE_OK) {
    la_ssize_t got;
    while ((got = archive_read_data(archive, block, sizeof block)) > 0) {
    }
    if (got < 0) break;
  }
  const int failed = status != ARCHIVE_EOF;
  if (failed) fprintf(stderr, "%s: %s\n", path, archive_error_string(archive));
  archive_read_free(archive);
  return failed;
}

int main(int argc, char** argv) {
  int failed = 0;
  for (int i = 1; i < argc; ++i) failed |= ReadAll(argv[i]);
  return failed;
}
