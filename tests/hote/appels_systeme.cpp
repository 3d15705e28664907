// read and write as the system may answer them: cut short, or interrupted by a signal before
// anything was transferred. The test executable is linked with --wrap=read and --wrap=write,
// so the host's own calls come through here; nothing changes until a test asks for it.
#include <sys/types.h>

#include <algorithm>
#include <cerrno>

#include "banc_fichiers.hpp"

extern "C" ssize_t __real_read(int fd, void* tampon, size_t taille);
extern "C" ssize_t __real_write(int fd, const void* tampon, size_t taille);

namespace ostrel::essai {
thread_local Entraves entraves;
}

namespace {

bool interrompre() {
  auto& a = ostrel::essai::entraves;
  if (a.interruptions <= 0) return false;
  --a.interruptions;
  ++a.interruptions_faites;
  errno = EINTR;
  return true;
}

size_t borne(size_t taille) {
  const auto& a = ostrel::essai::entraves;
  return a.morceau > 0 ? std::min(taille, a.morceau) : taille;
}

}  // namespace

extern "C" ssize_t __wrap_read(int fd, void* tampon, size_t taille) {
  if (interrompre()) return -1;
  return __real_read(fd, tampon, borne(taille));
}

extern "C" ssize_t __wrap_write(int fd, const void* tampon, size_t taille) {
  if (interrompre()) return -1;
  return __real_write(fd, tampon, borne(taille));
}
