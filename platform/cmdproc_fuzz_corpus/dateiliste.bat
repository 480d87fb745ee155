@echo off
rem Liste der Weltdateien
dir /b world_original > world_original\\dateiliste.txt
