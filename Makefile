# Two entry points: `make run` builds and starts Ostrel', `make test` runs every test suite.
# Both install what they need first (outils/installer.sh: apt packages, then npm ci).
BUILD ?= build
.PHONY: run test installer construire bench fuzz fuzz-hote fuzz-page

run: construire
	./$(BUILD)/ostrel

test: construire
	@./outils/lancer-tests.sh $(BUILD)

installer:
	@./outils/installer.sh

construire: installer
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$$(nproc)

bench: construire
	@./outils/lancer-bench.sh $(BUILD)

# The host's libFuzzer targets for long, side by side: DUREE seconds each (10 minutes unless
# told), in the sanitizer build that make test also uses; the cases found stay in its fuzz/
# folder for the next long run.
DUREE ?= 600
fuzz-hote: installer
	@./outils/construire-sanitiseurs.sh $(BUILD)-sanitiseurs >/dev/null
	@./outils/lancer-fuzz.sh $(BUILD)-sanitiseurs $(DUREE) $(BUILD)-sanitiseurs/fuzz

# The page's fuzz drivers for long (DUREE seconds per target); every fault found is kept in
# tests/fuzz/corpus/, which the test command replays. `make fuzz` runs both families.
fuzz-page: construire
	@node outils/fuzz.js $(DUREE)

fuzz: fuzz-hote fuzz-page
