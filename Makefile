# make run   — set up (Debian and npm packages), build and start the pet
# make test  — set up, build and run every test suite
JOBS ?= $(shell nproc)

.PHONY: setup build run test clean

setup:
	./scripts/setup.sh

build: setup
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j$(JOBS)

run: build
	./build/mossle

test: build
	./scripts/test.sh

clean:
	rm -rf build dist
