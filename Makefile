# make run     — set up (Debian and npm packages), build and start the pet
# make test    — set up, build and run every test suite
# make install — build and install for this user (PREFIX, default ~/.local)
# make uninstall — remove that install again (the user's data stays)
# make package — the .deb for Debian and Ubuntu (build/deb-<version>/package/)
JOBS ?= $(shell nproc)
PREFIX ?= $(HOME)/.local

.PHONY: setup build run test install uninstall package clean

setup:
	./scripts/setup.sh

build: setup
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j$(JOBS)

run: build
	./build/mossle

test: build
	./scripts/test.sh

install: build
	cmake --install build --prefix "$(PREFIX)"

uninstall:
	"$(PREFIX)/bin/mossle" --uninstall

package: setup
	./scripts/build-deb.sh

clean:
	rm -rf build dist
