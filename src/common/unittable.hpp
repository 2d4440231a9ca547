// Fixed channel numbers of every file role. The same number always means the same file
// role for the whole run; routines open, read, write and close files by these numbers. A
// few numbers serve several roles that no one run has at once (26, 71, 88, 101).
#pragma once

namespace marvex {

struct UnitTable {
    int screen = 6;
    int deck = 10;
    int model = 12;        // MODFILE%
    int dist = 13;         // DFFILE% (and its converted OP2/OP4 text)
    int distbin = 28;      // binary OP2/OP4 disturbance file
    int distpoly = 14;     // DPFILE%
    int disthit = 15;
    int distzern = 16;
    int act = 17;          // AFFILE%
    int actbin = 29;
    int actpoly = 18;      // APFILE% (14 when it names the DPFILE% file)
    int acthit = 19;
    int actzern = 20;
    int vec = 21;          // VECFILE%
    int grd = 22;          // GRDFILE%
    int old = 23;          // OLDFILE%
    int dmp = 24;          // DMPFILE%
    int tab = 25;          // TABFILE%
    int ace = 26;          // ACEFILE%
    int lom = 27;          // linear optics model
    int gridcsv = 30;
    int report = 31;       // <job>.fit
    int intfile = 32;
    int macro = 33;
    int nodal = 34;
    int eqnbdf = 35;
    int disexp = 36;
    int arrbdf = 37;
    int arrnod = 38;
    int vizpch = 39;
    int dispch = 40;
    int subseq = 41;
    int copybdf = 42;
    int copypch = 43;
    int losbdf = 44;
    int slmpbdf = 45;
    int surfbdf = 47;
    int meshtxt = 48;
    int slmpvec = 49;
    int warn = 50;
    int scr1 = 51, scr2 = 52, scr3 = 53;
    int seg = 56;
    int cof1 = 57, cof2 = 58, cof3 = 59;
    int cofcards = 60;     // <job>.cof4 and <job>.cof5, one at a time
    int scr4 = 61, scr5 = 62, scr6 = 63;
    int sum1 = 64, sum2 = 65;
    int cor1 = 66, cor2 = 67;
    int actmat = 68;
    int geom = 69;
    int xo1 = 70, xo2 = 71, xo3 = 72;
    int losssurf = 73;
    int mcscr = 75;
    int mcgam = 101;       // <job>_gam.csv, the Monte Carlo trial sets (FIT and ACT runs)
    int mcmco = 102;       // <job>_mco.csv, the Monte Carlo trial results
    int mccump = 103;      // <job>_cump.csv, the Monte Carlo cumulative probability tables
    int voxel = 101;       // the voxel file of a VOX3D entry (SLOAD3D runs without flux maps)
    int hitmap = 101;      // the flux map file of a heat-load card (SLOAD2D, SLOAD3D, COMP3D runs)
    int arrscr = 76;
    int cfdscr = 77;
    int densscr = 78;
    int losrmode = 79;
    int cordrel = 81, cordabs = 82;
    int segtab = 83;
    int racknod = 84;
    int segdyn = 85;
    int jones = 86;
    int cim = 87;
    int xlos = 281;        // <job>_xlos.csv
    int statscr = 88, dynscr1 = 89, dynscr2 = 90;
    int poly3dscr = 88;    // the lens temperature polynomials, written by the lens fit, read by the integrators
    int ssout = 91;
    int dyntran = 92, dynrand = 93, dynfrfn = 94;
    int sdb = 99;
    int arrcomp = 200;
    int modalscr = 201;
    int modefact = 178;    // <job>_modefact.csv, the modal factors per step
    int wfelom = 401, cofwfe = 402, sumwfe = 403;
    int wfebdf = 406;      // <job>_wfe.bdf, the plot mesh of the system wavefront
    int eqnscan = 407;     // the equation file read back for the ids already on it
    int dr3cc = 408;       // <job>_dr3.cc, the subcase structure of the design responses
    int losrsurf = 410;    // <job>_losr_surf.csv, the surface contributions of the dynamic line of sight
    int dynmat = 411;      // the jitter MTF files and the state-space matrix files, one at a time
    int check = 404;       // <job>.check (a channel of its own)
    int dynmode = 405;     // modal dynamics tables
    // Flags kept in the same area (not channels).
    int cosmosgfm = 0;     // model file is a COSMOS geometry file
    int distlisting = 0;   // disturbance file is a listing (".out")
    int actlisting = 0;    // actuator file is a listing (".out")
    int checkflag = 0;     // copy of PARAM CHECK
    int dbflag = 0;        // written only to the run database
};

}  // namespace marvex
