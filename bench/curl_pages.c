/* The floor of the list benchmark: a bare libcurl loop that reads every page
 * of GET /v1/vpcs over one kept-alive connection, following the start value
 * of each page's next link, and keeps nothing.
 *
 *   curl_pages <host:port> <CA file> <access token>
 *
 * Prints the number of pages read. */
#include <curl/curl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Buffer {
  char* data;
  size_t size;
};

static size_t Collect(char* bytes, size_t size, size_t count, void* user) {
  struct Buffer* b = user;
  size_t n = size * count;
  char* grown = realloc(b->data, b->size + n + 1);
  if (!grown) return 0;
  memcpy(grown + b->size, bytes, n);
  b->data = grown;
  b->size += n;
  b->data[b->size] = '\0';
  return n;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: curl_pages <host:port> <CA file> <access token>\n");
    return 2;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* curl = curl_easy_init();
  char header[8192];
  snprintf(header, sizeof header, "X-Auth-Token: %s", argv[3]);
  struct curl_slist* headers = curl_slist_append(NULL, header);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_CAINFO, argv[2]);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  char url[4096];
  snprintf(url, sizeof url, "https://%s/v1/vpcs?limit=50", argv[1]);
  int pages = 0;
  for (;;) {
    struct Buffer body = {NULL, 0};
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (rc != CURLE_OK || status != 200) {
      fprintf(stderr, "page %d failed: %s, status %ld\n", pages + 1, curl_easy_strerror(rc), status);
      return 1;
    }
    ++pages;
    const char* next = body.data ? strstr(body.data, "\"next\":{\"href\":\"") : NULL;
    const char* start = next ? strstr(next, "start=") : NULL;
    if (!start) {
      free(body.data);
      break;
    }
    start += 6;
    size_t len = strcspn(start, "\"&");
    snprintf(url, sizeof url, "https://%s/v1/vpcs?limit=50&start=%.*s", argv[1], (int)len, start);
    free(body.data);
  }
  printf("%d\n", pages);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  curl_global_cleanup();
  return 0;
}
