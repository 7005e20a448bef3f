-- Entries of Webster's Revised Unabridged Dictionary (1913), public domain, from GCIDE.
-- Regenerate with samples/make-sample > samples/webster1913.sql
BEGIN;
CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT NOT NULL, body TEXT NOT NULL);
INSERT INTO docs VALUES (1, 'Abase', 'Abase (abas"), v. t. [imp. & p. p. Abased (abast"); p. pr. & vb. n. Abasing.] [F. abaisser, LL. abassare, abbassare; ad + bassare, fr. bassus low. See Base, a.]
1. To lower or depress; to throw or cast down; as, to abase the eye. [Archaic] --Bacon.
Saying so, he abased his lance. --Shelton.
2. To cast down or reduce low or lower, as in rank, office, condition in life, or estimation of worthiness; to depress; to humble; to degrade.
Whosoever exalteth himself shall be abased. --Luke xiv. ll.
Syn: To Abase, Debase, Degrade. These words agree in the idea of bringing down from a higher to a lower state. Abase has reference to a bringing down in condition or feelings; as, to abase the proud, to abase one''s self before God. Debase has reference to the bringing down of a thing in purity, or making it base. It is, therefore, always used in a bad sense, as, to debase the coin of the kingdom, to debase the mind by vicious indulgence, to debase one''s style by coarse or vulgar expressions. Degrade has reference to a bringing down from some higher grade or from some standard. Thus, a priest is degraded from the clerical office. When used in a moral sense, it denotes a bringing down in character and just estimation; as, degraded by intemperance, a degrading employment, etc. "Art is degraded when it is regarded only as a trade."');
INSERT INTO docs VALUES (2, 'Abrasion', 'Abrasion , n. [L. abrasio, fr. abradere. See Abrade.] 1. The act of abrading, wearing, or rubbing off; the wearing away by friction; as, the abrasion of coins.
2. The substance rubbed off. --Berkeley.
3. (Med.) (a) A superficial excoriation of skin or mucous membranes. --AS (b) Erosion of the tooth substance --AS');
INSERT INTO docs VALUES (3, 'Accoy', 'Accoy , v. t. [OF. acoyer; ac-, for L. ad. See Coy.] 1. To render quiet; to soothe. [Obs.] --Chaucer.
2. To subdue; to tame; to daunt. [Obs.]
Then is your careless courage accoyed. --Spenser.');
INSERT INTO docs VALUES (4, 'Acoustic', 'Acoustic (#; 277), a. [F. acoustique, Gr. ? relating to hearing, fr. ? to hear.] Pertaining to the sense of hearing, the organs of hearing, or the science of sounds; auditory.
Acoustic duct, the auditory duct, or external passage of the ear.
Acoustic telegraph, a telegraph making audible signals; a telephone.
Acoustic vessels, brazen tubes or vessels, shaped like a bell, used in ancient theaters to propel the voices of the actors, so as to render them audible to a great distance.');
INSERT INTO docs VALUES (5, 'Actinolite', 'Actinolite , n. [Gr. ?, ?, ray + -lite.] (Min.) A bright green variety of amphibole occurring usually in fibrous or columnar masses.');
INSERT INTO docs VALUES (6, 'Adar', 'Adar , n. [Heb. adar.] The twelfth month of the Hebrew ecclesiastical year, and the sixth of the civil. It corresponded nearly with March.');
INSERT INTO docs VALUES (7, 'Adnascent', 'Adnascent , a. [L. adnascens, p. pr. of adnasci to be born, grow.] Growing to or on something else. "An adnascent plant." --Evelyn.');
INSERT INTO docs VALUES (8, 'Aerognosy', 'Aerognosy , n. [Aero- + Gr. ? knowing, knowledge: cf. F. aerognosie.] The science which treats of the properties of the air, and of the part it plays in nature. --Craig.');
INSERT INTO docs VALUES (9, 'Afterpains', 'Afterpains (afterpanz`), n. pl. (Med.) The pains which succeed childbirth, as in expelling the afterbirth. AS');
INSERT INTO docs VALUES (10, 'Ahead', 'Ahead , adv. [Pref. a- + head.] 1. In or to the front; in advance; onward.
The island bore but a little ahead of us. --Fielding.
2. Headlong; without restraint. [Obs.] --L''Estrange.
To go ahead. (a) To go in advance. (b) To go on onward. (c) To push on in an enterprise. [Colloq]
To get ahead of. (a) To get in advance of. (b) To surpass; to get the better of. [Colloq.]');
INSERT INTO docs VALUES (11, 'Alcoholature', 'Alcoholature (alkoholatur), n. [Cf. F. alcoolature.] (Med.) An alcoholic tincture prepared with fresh plants. --New Eng. Dict.');
INSERT INTO docs VALUES (12, 'Amphid', 'Amphid , n. [Gr. ''amfw both: cf. F. amphide.] (Chem.) A salt of the class formed by the combination of an acid and a base, or by the union of two oxides, two sulphides, selenides, or tellurides, as distinguished from a haloid compound. R --Berzelius.');
INSERT INTO docs VALUES (13, 'Anacamptic', 'Anacamptic , a. [Gr. ? to bend back; ? back + ? to bend.] Reflecting of reflected; as, an anacamptic sound (and echo).
Note: The word was formerly applied to that part of optics which treats of reflection; the same as what is now called catoptric. See Catoptrics.');
INSERT INTO docs VALUES (14, 'Anapodeictic', 'Anapodeictic , a. [Gr. ''anapodeiktos; ''an priv. + ''apodeiktos. See Apodeictic.] Not apodeictic; undemonstrable. R');
INSERT INTO docs VALUES (15, 'Andron', 'Andron (andron), n. [L. andron, Gr. ''andrwn, fr. ''anhr, ''andros, man.] (Gr. & Rom. Arch.) The apartment appropriated for the males. This was in the lower part of the house.');
INSERT INTO docs VALUES (16, 'Anglo-American', 'Anglo-American a. Of or pertaining to the English and Americans, or to the descendants of Englishmen in America.');
INSERT INTO docs VALUES (17, 'Anisodactylous', 'Anisodactylous , a. (Zool.) Characterized by unequal toes, three turned forward and one backward, as in most passerine birds.');
INSERT INTO docs VALUES (18, 'Antefix', 'Antefix , n.; pl. E. Antefixes; L. Antefixa. [L. ante + fixus fixed.] (Arch.) (a) An ornament fixed upon a frieze. (b) An ornament at the eaves, concealing the ends of the joint tiles of the roof. (c) An ornament of the cymatium of a classic cornice, sometimes pierced for the escape of water.');
INSERT INTO docs VALUES (19, 'Antorbital', 'Antorbital , a. [Pref. anti- + orbital.] (Anat.) Pertaining to, or situated in, the region of the front of the orbit. -- n. The antorbital bone.');
INSERT INTO docs VALUES (20, 'Aphyllous', 'Aphyllous , a. [Gr. ?; ''a priv. + ? leaf.] (Bot.) Destitute of leaves, as the broom rape, certain euphorbiaceous plants, etc.');
INSERT INTO docs VALUES (21, 'Apostate', 'Apostate , n. [L. apostata, Gr. ?, fr. ?. See Apostasy.] 1. One who has forsaken the faith, principles, or party, to which he before adhered; esp., one who has forsaken his religion for another; a pervert; a renegade.
2. (R. C. Ch.) One who, after having received sacred orders, renounces his clerical profession.');
INSERT INTO docs VALUES (22, 'Approximative', 'Approximative , a. [Cf. F. approximatif.] Approaching; approximate. -- Approximatively, adv. -- Approximativeness, n.');
INSERT INTO docs VALUES (23, 'Archer', 'Archer , n. [archier, F. archer, LL. arcarius, fr. L. arcus bow. See Arc, Arch, n.] A bowman, one skilled in the use of the bow and arrow.');
INSERT INTO docs VALUES (24, 'Areopagus', 'Areopagus , n. [L., fr. Gr. ?, and ? ?, hill of Ares (Mars'' Hill).] The highest judicial court at Athens. Its sessions were held on Mars'' Hill. Hence, any high court or tribunal.');
INSERT INTO docs VALUES (25, 'Arrestee', 'Arrestee , n. [See Arrest, v.] (Scots Law) The person in whose hands is the property attached by arrestment.');
INSERT INTO docs VALUES (26, 'Articulator', 'Articulator , n. One who, or that which, articulates; as: (a) One who enunciates distinctly. (b) One who prepares and mounts skeletons. (c) An instrument to cure stammering.');
INSERT INTO docs VALUES (27, 'Associate', 'Associate , v. t. [imp. & p. p. Associated; p. pr. & vb. n. Associating.] [L. associatus, p. p. of associare; ad + sociare to join or unite, socius companion. See Social.] 1. To join with one, as a friend, companion, partner, or confederate; as, to associate others with us in business, or in an enterprise.
2. To join or connect; to combine in acting; as, particles of gold associated with other substances.
3. To connect or place together in thought.
He succeeded in associating his name inseparably with some names which will last as long as our language. --Macaulay.
4. To accompany; to keep company with. [Obs.]
Friends should associate friends in grief and woe. --Shak.');
INSERT INTO docs VALUES (28, 'Astringe', 'Astringe (astrinj"), v. t. [imp. & p. p. Astringed (-trinjd"); p. pr. & vb. n. Astringing (-jing).] [L. astringere; ad + stringere to draw tight. Cf. Astrict, and see Strain, v. t.] 1. To bind fast; to constrict; to contract; to cause parts to draw together; to compress.
Which contraction . . . astringeth the moisture of the brain and thereby sendeth tears into the eyes. --Bacon.
2. To bind by moral or legal obligation. --Wolsey.');
INSERT INTO docs VALUES (29, 'Athletics', 'Athletics , n. The art of training by athletic exercises; the games and sports of athletes.');
INSERT INTO docs VALUES (30, 'Axial', 'Axial , a. 1. Of or pertaining to an axis; of the nature of, or resembling, an axis; around an axis.
To take on an axial, and not an equatorial, direction. --Nichol.
2. (Anat.) Belonging to the axis of the body; as, the axial skeleton; or to the axis of any appendage or organ; as, the axial bones.
Axial line (Magnetism), the line taken by the magnetic force in passing from one pole of a horseshoe magnet to the other. --Faraday.');
INSERT INTO docs VALUES (31, 'Babylonian', 'Babylonian , prop. n. 1. An inhabitant of Babylonia (which included Chaldea); a Chaldean.
2. An astrologer; -- so called because the Chaldeans were remarkable for the study of astrology. Babylonic');
INSERT INTO docs VALUES (32, 'Bait', 'Bait (bat), n. [Icel. beita food, beit pasture, akin to AS. bat food, Sw. bete. See Bait, v. t.] 1. Any substance, esp. food, used in catching fish, or other animals, by alluring them to a hook, snare, inclosure, or net.
2. Anything which allures; a lure; enticement; temptation. --Fairfax.
3. A portion of food or drink, as a refreshment taken on a journey; also, a stop for rest and refreshment.
4. A light or hasty luncheon.
Bait bug (Zool.), a crustacean of the genus Hippa found burrowing in sandy beaches. See Anomura.');
INSERT INTO docs VALUES (33, 'Basis', 'Basis (basis), n.; pl. Bases (basez). [L. basis, Gr. basis. See Base, n.] 1. The foundation of anything; that on which a thing rests. --Dryden.
2. The pedestal of a column, pillar, or statue. [Obs.]
If no basis bear my rising name. --Pope.
3. The groundwork; the first or fundamental principle; that which supports.
The basis of public credit is good faith. --A. Hamilton.
4. The principal component part of a thing.');
INSERT INTO docs VALUES (34, 'Batrachia', 'Batrachia , n. pl. [NL., fr. Gr. batracheios belonging to a frog, fr. batrachos frog.] (Zool.) The order of amphibians which includes the frogs and toads; the Anura. Sometimes the word is used in a wider sense as equivalent to Amphibia.');
INSERT INTO docs VALUES (35, 'Beached', 'Beached (becht), p. p. & a. 1. Bordered by a beach.
The beached verge of the salt flood. --Shak.
2. Driven on a beach; stranded; drawn up on a beach; as, the ship is beached.');
INSERT INTO docs VALUES (36, 'Beef', 'Beef (bef), a. Of, pertaining to, or resembling, beef.
Beef tea, essence of beef, or strong beef broth.');
INSERT INTO docs VALUES (37, 'Belly', 'Belly , v. t. [imp. & p. p. Bellied; p. pr. & vb. n. Bellying.] To cause to swell out; to fill. R
Your breath of full consent bellied his sails. --Shak.');
INSERT INTO docs VALUES (38, 'Betel', 'Betel (bet''l), n. [Pg., fr. Tamil vettilei, prop. meaning, a mere leaf.] (Bot.) A species of pepper (Piper betle), the leaves of which are chewed, with the areca or betel nut and a little shell lime, by the inhabitants of the East Indies. It is a woody climber with ovate many-nerved leaves.');
INSERT INTO docs VALUES (39, 'Bias', 'Bias , a. 1. Inclined to one side; swelled on one side. [Obs.] --Shak.
2. Cut slanting or diagonally, as cloth.');
INSERT INTO docs VALUES (40, 'Birthwort', 'Birthwort , n. A genus of herbs and shrubs (Aristolochia), reputed to have medicinal properties.');
INSERT INTO docs VALUES (41, 'Biuret', 'Biuret , n. [Pref. bi- + urea.] (Chem.) A white, crystalline, nitrogenous substance, C2O2N3H5, formed by heating urea. It is intermediate between urea and cyanuric acid.');
INSERT INTO docs VALUES (42, 'Bleachery', 'Bleachery , n.; pl. Bleacheries. A place or an establishment where bleaching is done.');
INSERT INTO docs VALUES (43, 'Blive', 'Blive (bliv), adv. [A contraction of Belive.] Quickly; forthwith. [Obs.] --Chaucer.');
INSERT INTO docs VALUES (44, 'Blown', 'Blown , p. p. & a. 1. Swollen; inflated; distended; puffed up, as cattle when gorged with green food which develops gas.
2. Stale; worthless.
3. Out of breath; tired; exhausted. "Their horses much blown." --Sir W. Scott.
4. Covered with the eggs and larvae of flies; fly blown.');
INSERT INTO docs VALUES (45, 'Bogy', 'Bogy , n.; pl. Bogies. [See Bogle.] A specter; a hobgoblin; a bugbear. "Death''s heads and bogies." --J. H. Newman. [Written also bogey.]
There are plenty of such foolish attempts at playing bogy in the history of savages. --C. Kingsley.');
INSERT INTO docs VALUES (46, 'Boroughmonger', 'Boroughmonger , n. One who buys or sells the parliamentary seats of boroughs. Boroughmongering');
INSERT INTO docs VALUES (47, 'Bow hand', 'Bow hand 1. (Archery) The hand that holds the bow, i. e., the left hand.
Surely he shoots wide on the bow hand. --Spenser.
2. (Mus.) The hand that draws the bow, i. e., the right hand.');
INSERT INTO docs VALUES (48, 'Branlin', 'Branlin , n. [See Brand.] A small red worm or larva, used as bait for small fresh-water fish; -- so called from its red color.');
INSERT INTO docs VALUES (49, 'Bream', 'Bream , v. t. [imp. & p. p. Breamed; p. pr. & vb. n. Breaming.] [Cf. Broom, and G. ein schiff brennen.] (Naut.) To clean, as a ship''s bottom of adherent shells, seaweed, etc., by the application of fire and scraping.');
INSERT INTO docs VALUES (50, 'Bristletail', 'Bristletail , n. (Zool.) An insect of the genera Lepisma, Campodea, etc., belonging to the Thysanura.');
INSERT INTO docs VALUES (51, 'brunet', 'brunet , Brunette , n. [F. brunet, brunette, brownish, dim. of brun, brune, brown, fr. OHG. br?n. See Brown, a.] A girl or woman with a somewhat brown or dark complexion. -- a. Having a dark tint.');
INSERT INTO docs VALUES (52, 'Bullbeggar', 'Bullbeggar , n. Something used or suggested to produce terror, as in children or persons of weak mind; a bugbear.
And being an ill-looked fellow, he has a pension from the church wardens for being bullbeggar to all the forward children in the parish. --Mountfort (1691).');
INSERT INTO docs VALUES (53, 'Burnoose', 'Burnoose , Burnous , n. [Ar. burnus a kind of high-crowned cap: cf. F. bournous, burnous, Sp. al-bornoz, a sort of upper garment, with a hood attached.] 1. A cloaklike garment and hood woven in one piece, worn by Arabs.
2. A combination cloak and hood worn by women. [Variously written bournous, bernouse, bornous, etc.]');
INSERT INTO docs VALUES (54, 'By-walk', 'By-walk , n. A secluded or private walk.
He moves afterward in by-walks. --Dryden.');
INSERT INTO docs VALUES (55, 'Calaverite', 'Calaverite , n. (Min.) A bronze-yellow massive mineral with metallic luster; a telluride of gold; -- first found in Calaveras County California.');
INSERT INTO docs VALUES (56, 'Camber', 'Camber , n. [Of. cambre bent, curved; akin to F. cambrer to vault, to bend, fr. L. camerare to arch over, fr. camera vault, arch. See Chamber, and cf. Camerate.] 1. (Shipbuilding) An upward convexity of a deck or other surface; as, she has a high camber (said of a vessel having an unusual convexity of deck).
2. (Arch.) An upward concavity in the under side of a beam, girder, or lintel; also, a slight upward concavity in a straight arch. See Hogback.
Camber arch (Arch.), an arch whose intrados, though apparently straight, has a slightly concave curve upward.
Camber beam (Arch.), a beam whose under side has a concave curve upward.');
INSERT INTO docs VALUES (57, 'Carneous', 'Carneous , a. [L. carneus, from caro, carnis, flesh.] Consisting of, or like, flesh; carnous; fleshy. "Carneous fibers." --Ray.');
INSERT INTO docs VALUES (58, 'Cassumunar', 'Cassumunar , Cassumuniar , n. [Hind.] (Med.) A pungent, bitter, aromatic, gingerlike root, obtained from the East Indies.');
INSERT INTO docs VALUES (59, 'Catkin', 'Catkin (katkin), n. [Cat + -kin.] (Bot.) An ament; a species of inflorescence, consisting of a slender axis with many unisexual apetalous flowers along its sides, as in the willow and poplar, and (as to the staminate flowers) in the chestnut, oak, hickory, etc. -- so called from its resemblance to a cat''s tail. See Illust. of Ament.');
INSERT INTO docs VALUES (60, 'Cavil', 'Cavil (kavil), v. i. [imp. & p. p. Caviled or Cavilled; p. pr. & vb. n. Caviling or Cavilling.] [L. cavillari to practice jesting, to censure, fr. cavilla bantering jests, sophistry: cf. OF. caviller.] To raise captious and frivolous objections; to find fault without good reason.
You do not well in obstinacy To cavil in the course of this contract. --Shak.');
INSERT INTO docs VALUES (61, 'Centuriator', 'Centuriator , Centurist , n. [Cf. F. centuriateur.] An historian who distinguishes time by centuries, esp. one of those who wrote the "Magdeburg Centuries." See under Century. R');
INSERT INTO docs VALUES (62, 'Ceroma', 'Ceroma , n. [L., fr. Gr. ? ointment for wrestlers, the place for wrestling, fr. khroyn to wax over, fr. khros wax.] 1. The unguent (a composition of oil and wax) with which wrestlers were anointed among the ancient Romans.
2. (Anc. Arch.) That part of the baths and gymnasia in which bathers and wrestlers anointed themselves.
3. (Zool.) The cere of birds.');
INSERT INTO docs VALUES (63, 'Chafery', 'Chafery , n. [See Chafe, v. t.] (Iron Works) An open furnace or forge, in which blooms are heated before being wrought into bars. Chafewax');
INSERT INTO docs VALUES (64, 'Chelura', 'Chelura , n. [NL., fr. Gr. chhlh` claw + o''yra` tail.] (Zool.) A genus of marine amphipod crustacea, which bore into and sometimes destroy timber.');
INSERT INTO docs VALUES (65, 'Chincha', 'Chincha , n. [Cf. Chinchilla.] (Zool.) A south American rodent of the genus Lagotis.');
INSERT INTO docs VALUES (66, 'Chloasma', 'Chloasma , n. [Gr. ? to be green.] (Med.) A cutaneous affection characterized by yellow or yellowish brown pigmented spots.');
INSERT INTO docs VALUES (67, 'Chop', 'Chop , v. t. [Cf. D. koopen to buy. See Cheapen, v. t., and cf. Chap, v. i., to buy.] 1. To barter or truck.
2. To exchange; substitute one thing for another.
We go on chopping and changing our friends. --L''Estrange.
To chop logic, to dispute with an affected use of logical terms; to argue sophistically.');
INSERT INTO docs VALUES (68, 'Churchgoing', 'Churchgoing , a. 1. Habitually attending church.
2. Summoning to church.
The sound of the churchgoing bell. --Cowper.');
INSERT INTO docs VALUES (69, 'Cinder', 'Cinder (sinder), n. [AS. sinder slag, dross; akin to Icel. sindr dross, Sw. sinder, G. sinter, D. sintel; perh. influenced by F. cendre ashes, fr. L. cinis. Cf. Sinter.] 1. Partly burned or vitrified coal, or other combustible, in which fire is extinct.
2. A hot coal without flame; an ember. --Swift.
3. A scale thrown off in forging metal.
4. The slag of a furnace, or scoriaceous lava from a volcano.
Cinder frame, a framework of wire in front of the tubes of a locomotive, to arrest the escape of cinders.
Cinder notch (Metal.), the opening in a blast furnace, through which melted cinder flows out.');
INSERT INTO docs VALUES (70, 'Circumnutate', 'Circumnutate , v. i. [Pref. circum- + nutate.] To pass through the stages of circumnutation.');
INSERT INTO docs VALUES (71, 'Civility', 'Civility , n.; pl. Civilities. [L. civilitas: cf. F. civilite. See Civil.] 1. The state of society in which the relations and duties of a citizen are recognized and obeyed; a state of civilization. [Obs.]
Monarchies have risen from barbarrism to civility, and fallen again to ruin. --Sir J. Davies.
The gradual depature of all deeper signification from the word civility has obliged the creation of another word -- civilization. --Trench.
2. A civil office, or a civil process [Obs.]
To serve in a civility. --Latimer.
3. Courtesy; politeness; kind attention; good breeding; a polite act or expression.
The insolent civility of a proud man is, if possible, more shocking than his rudeness could be. --Chesterfield.
The sweet civilities of life. --Dryden.
Syn: Urbanity; affability; complaisance.');
INSERT INTO docs VALUES (72, 'Clash', 'Clash , v. i. [imp. & p. p. Clashed; p. pr. & vb. n. Clashing.] [Of imitative origin; cf. G. klatschen, Prov. G. kleschen, D. kletsen, Dan. klaske, E. clack.] 1. To make a noise by striking against something; to dash noisily together.
2. To meet in opposition; to act in a contrary direction; to come onto collision; to interfere.
However some of his interests might clash with those of the chief adjacent colony. --Palfrey.');
INSERT INTO docs VALUES (73, 'Cnidoblast', 'Cnidoblast , n. [Cnida + -blast.] (Zool.) One of the cells which, in the Coelenterata, develop into cnidae.');
INSERT INTO docs VALUES (74, 'Cobaltous', 'Cobaltous , a. (Chem.) Pertaining to, derived from, or containing, cobalt; -- said esp. of cobalt compounds in which the metal has its lower valence.
Cobaltous chloride, a crystalline compound, CoCl2, of a pale rose color when hydrous, blue when dehydrated. Its solution is used for a sympathetic ink, the writing being nearly colorless when dried in the air, owing to absorbed moisture, and becoming bright blue when warmed.');
INSERT INTO docs VALUES (75, 'Coctile', 'Coctile , a. [L. coctilis, fr. coguere. See Cook.] Made by baking, or exposing to heat, as a brick.');
INSERT INTO docs VALUES (76, 'Colet', 'Colet , Collet [Corrupted fr. acolyte.] An inferior church servant. [Obs.] See Acolyte. Coletit');
INSERT INTO docs VALUES (77, 'Collude', 'Collude , v. i. [imp. & p. p. Colluded; p. pr. & vb. n. Colluding.] [L. colludere, -lusum; col- + ludere to play. See Ludicrous.] To have secretly a joint part or share in an action; to play into each other''s hands; to conspire; to act in concert.
If they let things take their course, they will be represented as colluding with sedition. --Burke.');
INSERT INTO docs VALUES (78, 'Commendable', 'Commendable , a.
Note: (Formerly accented on the first syllable.) [L. commendabilis.] Worthy of being commended or praised; laudable; praiseworthy.
Order and decent ceremonies in the church are not only comely but commendable. --Bacon. -- Commendableness, n. -- Commendably, adv.');
INSERT INTO docs VALUES (79, 'Comprise', 'Comprise , v. t. [imp. & p. p. Comprised; p. pr. & vb. n. Comprising.] [From F. compris, comprise, p. p. of comprendre, L. comprehendere. See Comprehend.] To comprehend; to include.
Comprise much matter in few words. --Hocker.
Friendship does two souls in one comprise. --Roscommon.
Syn: To embrace; include; comprehend; contain; encircle; inclose; involve; imply.');
INSERT INTO docs VALUES (80, 'Concerted', 'Concerted , a. Mutually contrived or planned; agreed on; as, concerted schemes, signals.
Concerted piece (Mus.), a composition in parts for several voices or instrument, as a trio, a quartet, etc.');
INSERT INTO docs VALUES (81, 'Concussion', 'Concussion , n. [L. concussio, fr. concutere, concussum, to shake violenty; con- + quatere to shake. See Cashier, Quash.] 1. A shaking or agitation; a shock; caused by the collision of two bodies.
It is believed that great ringing of bells, in populous cities, hath dissipated pestilent air; which may be from the concussion of the air. --Bacon.
2. (Med.) A condition of lowered functional activity, without visible structural change, produced in an organ by a shock, as by fall or blow; as, a concussion of the brain.
3. (Civil Law) The unlawful forcing of another by threats of violence to yield up something of value.
Then concussion, rapine, pilleries, Their catalogue of accusations fill. --Daniel.
Concussion fuse (Mil.), one that is ignited by the concussion of the shell when it strikes.
Syn: See Shock.');
INSERT INTO docs VALUES (82, 'Conferva', 'Conferva , n.; pl. Confervae. [L., a kind of water plant. See Comfrey.] (Bot.) Any unbranched, slender, green plant of the fresh-water algae. The word is frequently used in a wider sense.');
INSERT INTO docs VALUES (83, 'Conjunct', 'Conjunct , a. [L. conjunctus, p. p. See Conjoin.] 1. United; conjoined; concurrent. [Archaic]
2. (Her.) Same as Conjoined.');
INSERT INTO docs VALUES (84, 'Consternation', 'Consternation , n. [L. consternatio, fr. consternare to overome, perplex, an accessory form of consternere to throw down, prostrate; con + sternere to spread out, throw down: cf. F. consternation. See Stratum.] Amazement or horror that confounds the faculties, and incapacitates for reflection; terror, combined with amazement; dismay.
The chiefs around, In silence wrapped, in consternation drowned. Attend the stern reply. --Pope.
Syn: Alarm; fright; amazement; astonishment; surprise; panic; perturbation. See Alarm.');
INSERT INTO docs VALUES (85, 'Convent', 'Convent , v. i. [L. conventus, p. p. of convenire. See Convene, v. i.] 1. To meet together; to concur. [obs.] --Beau. & Fl.
2. To be convenient; to serve. [Obs.]
When that is known and golden time convents. --Shak.');
INSERT INTO docs VALUES (86, 'Cookery', 'Cookery (kookery), n. 1. The art or process of preparing food for the table, by dressing, compounding, and the application of heat; cooking.
2. A delicacy; a dainty. [Obs.] --R. North. Cookey');
INSERT INTO docs VALUES (87, 'Corporality', 'Corporality (k?rp?-r?ll?-t?), n.: pl. Corporalities (-t?z). [L. corporalitas: cf. F.corporalit?.] 1. The state of being or having a body; bodily existence; corporeality; -- opposed to spirituality. --Dr. H. More.
2. A confraternity; a guild. [Obs.] --Milton.');
INSERT INTO docs VALUES (88, 'Corsak', 'Corsak (k?rs?k), n. (Zool.) A small foxlike mammal (Cynalopex corsac), found in Central Asia. [Written also corsac.]');
INSERT INTO docs VALUES (89, 'Countenance', 'Countenance (kountenans), n. [OE. contenance, countenaunce, demeanor, composure, F. contenance demeanor, fr. L. continentia continence, LL. also, demeanor, fr. L. continere to hold together, repress, contain. See Contain, and cf. Continence.] 1. Appearance or expression of the face; look; aspect; mien.
So spake the Son, and into terror changed His countenance. --Milton.
2. The face; the features.
In countenance somewhat doth resemble you. --Shak.
3. Approving or encouraging aspect of face; hence, favor, good will, support; aid; encouragement.
Thou hast made him . . . glad with thy countenance. --Ps. xxi. 6.
This is the magistrate''s peculiar province, to give countenance to piety and virtue, and to rebuke vice. --Atterbury.
4. Superficial appearance; show; pretense. [Obs.]
The election being done, he made countenance of great discontent thereat. --Ascham.
In countenance, in an assured condition or aspect; free from shame or dismay. "It puts the learned in countenance, and gives them a place among the fashionable part of mankind." --Addison.
Out of countenance, not bold or assured; confounded; abashed. "Their best friends were out of countenance, because they found that the imputations . . . were well grounded." --Clarendon.
To keep the countenance, to preserve a composed or natural look, undisturbed by passion or emotion. --Swift.');
INSERT INTO docs VALUES (90, 'Covet', 'Covet , v. i. To have or indulge inordinate desire.
Which while some coveted after, they have erred from the faith. --1 Tim. vi. 10.');
INSERT INTO docs VALUES (91, 'Crassament', 'Crassament (kr?ss?-ment), Crassamentum (-m?nt?m), n. [L. crassamentum, fr. crassare to make thick. See Crass, a.] A semisolid mass or clot, especially that formed in coagulation of the blood.');
INSERT INTO docs VALUES (92, 'Criminate', 'Criminate (kr?m"?-n?t), v. t. [imp. & p. p. Criminated (-n?`t?d); p. pr. & vb. n. Criminating (-n?"t?ng).] [L. criminatus, p. p. of criminare, criminari, to criminate, fr. crimen. See Crime.] 1. To accuse of, or charge with, a crime.
To criminate, with the heavy and ungrounded charge of disloyalty and disaffection, an uncorrupt, independent, and reforming parliament. --Burke.
2. To involve in a crime or in its consequences; to render liable to a criminal charge.
Impelled by the strongest pressure of hope and fear to criminate him. --Macaulay.');
INSERT INTO docs VALUES (93, 'Croesus', 'Croesus (kresus), prop. n. [L., fr. G. Kroisos.] A king of Lydia who flourished in the 6th century b. c., and was renowned for his vast wealth; hence, a common appellation for a very rich man; as, he is a veritable Croesus.');
INSERT INTO docs VALUES (94, 'Cruentate', 'Cruentate (kr?"?n-t?t), a. [L. cruentatus, p. p. of cruentare to make bloody, fr. cruentus bloody, fr. cruor. See Crude.] Smeared with blood. [Obs.] --Glanwill.');
INSERT INTO docs VALUES (95, 'Culmination', 'Culmination (kulm?-n?"sh?n), n. [Cf. F.culmination] 1. The attainment of the highest point of altitude reached by a heavenly body; passage across the meridian; transit.
2. Attainment or arrival at the highest pitch of glory, power, etc.');
INSERT INTO docs VALUES (96, 'Cyanosis', 'Cyanosis (s?`?-n?"s?s), n. [NL. See Cyanic.] (Med.) A condition in which, from insufficient aeration of the blood, the surface of the body becomes blue. See Cyanopathy.');
INSERT INTO docs VALUES (97, 'Cyprian', 'Cyprian (s?pr?-an), a. [L. Cyprius, fr. Cyprus, Gr. ????, an island in the Mediterranean, renowned for the worship of Venus.] 1. Belonging to Cyprus.
2. Of, pertaining, or conducing to, lewdness.');
INSERT INTO docs VALUES (98, 'Damson', 'Damson (damz''n), n. [OE. damasin the Damascus plum, fr. L. Damascenus. See Damascene.] A small oval plum of a blue color, the fruit of a variety of the Prunus domestica; -- called also damask plum.');
INSERT INTO docs VALUES (99, 'De bene esse', 'De bene esse L (Law) Of well being; of formal sufficiency for the time; conditionally; provisionally. --Abbott.');
INSERT INTO docs VALUES (100, 'Decoloration', 'Decoloration (dekulerashun), n. [L. decoloratio: cf. F. decoloration.] The removal or absence of color. --Ferrand.');
INSERT INTO docs VALUES (101, 'Deductively', 'Deductively , adv. By deduction; by way of inference; by consequence. --Sir T. Browne.');
INSERT INTO docs VALUES (102, 'Defiance', 'Defiance , n. [OF. defiance, desfiance, challenge, fr. desfier to challenge, F. defier. See Defy.] 1. The act of defying, putting in opposition, or provoking to combat; a challenge; a provocation; a summons to combat.
A war without a just defiance made. --Dryden.
Stood for her cause, and flung defiance down. --Tennyson.
2. A state of opposition; willingness to flight; disposition to resist; contempt of opposition.
He breathed defiance to my ears. --Shak.
3. A casting aside; renunciation; rejection. [Obs.] "Defiance to thy kindness." --Ford.
To bid defiance, To set at defiance, to defy; to disregard recklessly or contemptuously. --Locke.');
INSERT INTO docs VALUES (103, 'Delftware', 'Delftware , n. (a) Pottery made at the city of Delft in Holland; hence: (b) Earthenware made in imitation of the above; any glazed earthenware made for table use, and the like.');
INSERT INTO docs VALUES (104, 'Demagogy', 'Demagogy , n. [Cf. F. demagogie, Gr. dhmagwgia leadership of the people.] Demagogism.
Syn: demagoguery.');
INSERT INTO docs VALUES (105, 'Demonstrably', 'Demonstrably , adv. In a demonstrable manner; incontrovertibly; clearly.
Cases that demonstrably concerned the public cause. --Clarendon.');
INSERT INTO docs VALUES (106, 'Dentate-sinuate', 'Dentate-sinuate , a. (Bot.) Having a form intermediate between dentate and sinuate.');
INSERT INTO docs VALUES (107, 'Derdoing', 'Derdoing , a. [See Dere, v. t.] Doing daring or chivalrous deeds. [Obs.] "In derdoing arms." --Spenser.');
INSERT INTO docs VALUES (108, 'Desert', 'Desert , a. [Cf. L. desertus, p. p. of deserere, and F. desert. See 2d Desert.] Of or pertaining to a desert; forsaken; without life or cultivation; unproductive; waste; barren; wild; desolate; solitary; as, they landed on a desert island.
He . . . went aside privately into a desert place. --Luke ix. 10.
Full many a flower is born to blush unseen, And waste its sweetness on the desert air. --Gray.
Desert flora (Bot.), the assemblage of plants growing naturally in a desert, or in a dry and apparently unproductive place.
Desert hare (Zool.), a small hare (Lepus sylvaticus, var. Arizonae) inhabiting the deserts of the Western United States.
Desert mouse (Zool.), an American mouse (Hesperomys eremicus), living in the Western deserts.');
INSERT INTO docs VALUES (109, 'Despoil', 'Despoil , v. t. [imp. & p. p. Despoiled; p. pr. & vb. n. Despoiling.] [OF. despoiller, F. depouiller, L. despoliare, despoliatum; de- + spoliare to strip, rob, spolium spoil, booty. Cf. Spoil, Despoliation.] 1. To strip, as of clothing; to divest or unclothe. [Obs.] --Chaucer.
2. To deprive for spoil; to plunder; to rob; to pillage; to strip; to divest; -- usually followed by of.
The clothed earth is then bare, Despoiled is the summer fair. --Gower.
A law which restored to them an immense domain of which they had been despoiled. --Macaulay.
Despoiled of innocence, of faith, of bliss. --Milton.
Syn: To strip; deprive; rob; bereave; rifle.');
INSERT INTO docs VALUES (110, 'Diastasic', 'Diastasic , a. Pertaining to, or consisting of, diastase; as, diastasic ferment.');
INSERT INTO docs VALUES (111, 'Diluvian', 'Diluvian , a. [Cf. F. diluvien.] Of or pertaining to a deluge, esp. to the Noachian deluge; diluvial; as, of diluvian origin. --Buckland.');
INSERT INTO docs VALUES (112, 'Dirt', 'Dirt (dert), n. [OE. drit; kin to Icel. drit excrement, drita to dung, OD. drijten to dung, AS. gedritan.] 1. Any foul of filthy substance, as excrement, mud, dust, etc.; whatever, adhering to anything, renders it foul or unclean; earth; as, a wagonload of dirt.
Whose waters cast up mire and dirt. --Is. lvii. 20.
2. Meanness; sordidness.
Honors . . . thrown away upon dirt and infamy. --Melmoth.
3. In placer mining, earth, gravel, etc., before washing.
Dirt bed (Geom.), a layer of clayey earth forming a stratum in a geological formation. Dirt beds are common among the coal measures.
Dirt eating. (a) The use of certain kinds of clay for food, existing among some tribes of Indians; geophagism. --Humboldt. (b) (Med.) Same as Chthonophagia.
Dirt pie, clay or mud molded by children in imitation of pastry. --Otway (1684).
To eat dirt, to submit in a meanly humble manner to insults; to eat humble pie.');
INSERT INTO docs VALUES (113, 'Disconnect', 'Disconnect , v. t. [imp. & p. p. Disconnected; p. pr. & vb. n. Disconnecting.] To dissolve the union or connection of; to disunite; to sever; to separate; to disperse.
The commonwealth itself would . . . be disconnected into the dust and powder of individuality. --Burke.
This restriction disconnects bank paper and the precious metals. --Walsh.');
INSERT INTO docs VALUES (114, 'Disdiapason', 'Disdiapason , n. [Pref. dis- (Gr. ?) + diapason.] (Anc. Mus.) An interval of two octaves, or a fifteenth; -- called also bisdiapason. Compare diapason.');
INSERT INTO docs VALUES (115, 'Disquiet', 'Disquiet , n. Want of quiet; want of tranquility in body or mind; uneasiness; restlessness; disturbance; anxiety. --Swift.');
INSERT INTO docs VALUES (116, 'Dissipation', 'Dissipation (dissipashun), n. [L. dissipatio: cf. F. dissipation.] 1. The act of dissipating or dispersing; a state of dispersion or separation; dispersion; waste.
Without loss or dissipation of the matter. --Bacon.
The famous dissipation of mankind. --Sir M. Hale.
2. A dissolute course of life, in which health, money, etc., are squandered in pursuit of pleasure; profuseness in vicious indulgence, as late hours, riotous living, etc.; dissoluteness.
To reclaim the spendthrift from his dissipation and extravagance. --P. Henry.
3. A trifle which wastes time or distracts attention.
Prevented from finishing them [the letters] a thousand avocations and dissipations. --Swift.
Dissipation of energy. Same as Degradation of energy, under Degradation.');
INSERT INTO docs VALUES (117, 'Distraught', 'Distraught , p. p. & a. [OE. distract, distrauht. See Distract, a.] 1. Torn asunder; separated. [Obs.] "His greedy throat . . . distraught." --Spenser.
2. Distracted; perplexed. "Distraught twixt fear and pity." --Spenser.
As if thou wert distraught and mad with terror. --Shak.
To doubt betwixt our senses and our souls Which are the most distraught and full of pain. --Mrs. Browning.');
INSERT INTO docs VALUES (118, 'Dogmatist', 'Dogmatist , n. [L. dogmatistes, Gr. ?, fr. ?.] One who dogmatizes; one who speaks dogmatically; a bold and arrogant advancer of principles.
I expect but little success of all this upon the dogmatist; his opinioned assurance is paramount to argument. -- Glanvill.');
INSERT INTO docs VALUES (119, 'Domino', 'Domino , n.; pl. Dominos or (esp. the pieces for a game) Dominoes. [F. domino, or It. domino, or Sp. domino, fr. L. dominus master. The domino was orig. a hood worn by the canons of a cathedral. See Don, Dame.] 1. A kind of hood worn by the canons of a cathedral church; a sort of amice. --Kersey.
2. A mourning veil formerly worn by women.
3. A kind of mask; particularly, a half mask worn at masquerades, to conceal the upper part of the face. Dominos were formerly worn by ladies in traveling.
4. A costume worn as a disguise at masquerades, consisting of a robe with a hood adjustable at pleasure.
5. A person wearing a domino.
6. pl. A game played by two or more persons, with twenty-eight pieces of wood, bone, or ivory, of a flat, oblong shape, plain at the back, but on the face divided by a line in the middle, and either left blank or variously dotted after the manner of dice. The game is played by matching the spots or the blank of an unmatched half of a domino already played --Hoyle.
7. One of the pieces with which the game of dominoes is played. --Hoyle.
fall like dominoes. To fall sequentially, as when one object in a line, by falling against the next object, causes it in turn to fall, and that second object causes a third to fall, etc.; the process can be repeated an indefinite number of times.
Note: The phrase is derived from an entertainment using dominoes arranged in a row, each standing on edge and therefore easily knocked over; when the first is made to fall against the next, it starts a sequence which ends when all have fallen. For amusement, people have arranged such sequences involving thousands of dominoes, arrayed in fanciful patterns.');
INSERT INTO docs VALUES (120, 'Dorsiparous', 'Dorsiparous , a. [Dorsum + L. parere to bring forth.] (Biol.) Same as Dorsiferous.');
INSERT INTO docs VALUES (121, 'Drawing', 'Drawing , n. 1. The act of pulling, or attracting.
2. The act or the art of representing any object by means of lines and shades; especially, such a representation when in one color, or in tints used not to represent the colors of natural objects, but for effect only, and produced with hard material such as pencil, chalk, etc.; delineation; also, the figure or representation drawn.
3. The process of stretching or spreading metals as by hammering, or, as in forming wire from rods or tubes and cups from sheet metal, by pulling them through dies.
4. (Textile Manuf.) The process of pulling out and elongating the sliver from the carding machine, by revolving rollers, to prepare it for spinning.
5. The distribution of prizes and blanks in a lottery.
Note: Drawing is used adjectively or as the first part of compounds in the sense of pertaining to drawing, for drawing (in the sense of pulling, and of pictorial representation); as, drawing master or drawing-master, drawing knife or drawing-knife, drawing machine, drawing board, drawing paper, drawing pen, drawing pencil, etc.
A drawing of tea, a small portion of tea for steeping.
Drawing knife. See in the Vocabulary.
Drawing paper (Fine Arts), a thick, sized paper for draughtsman and for water-color painting.
Drawing slate, a soft, slaty substance used in crayon drawing; -- called also black chalk, or drawing chalk.
Free-hand drawing, a style of drawing made without the use of guiding or measuring instruments, as distinguished from mechanical or geometrical drawing; also, a drawing thus executed. Drawing knife');
INSERT INTO docs VALUES (122, 'Drill', 'Drill , n. 1. A small trickling stream; a rill. [Obs.]
Springs through the pleasant meadows pour their drills. --Sandys.
2. (Agr.) (a) An implement for making holes for sowing seed, and sometimes so formed as to contain seeds and drop them into the hole made. (b) A light furrow or channel made to put seed into sowing. (c) A row of seed sown in a furrow.
Note: Drill is used adjectively, or as the first part of a compound; as, drill barrow or drill-barrow; drill husbandry; drill plow or drill-plow.
Drill barrow, a wheeled implement for planting seed in drills.
Drill bow, a small bow used for the purpose of rapidly turning a drill around which the bowstring takes a turn.
Drill harrow, a harrow used for stirring the ground between rows, or drills.
Drill plow, or Drill plough, a sort plow for sowing grain in drills.');
INSERT INTO docs VALUES (123, 'dusty', 'dusty (dusty), a. [Compar. Dustier (dustier); superl. Dustiest (dustiest).] [AS. dystig. See Dust.] 1. Filled, covered, or sprinkled with dust; clouded with dust; as, a dusty table; a dusty attic; also, reducing to dust.
And all our yesterdays have lighted fools The way to dusty death. --Shak.
2. Like dust; of the color of dust; as, a dusty white.
Dusty miller (Bot.), a plant (Cineraria maritima); -- so called because of the ashy-white coating of its leaves.');
INSERT INTO docs VALUES (124, 'Eagle-winged', 'Eagle-winged , a. Having the wings of an eagle; swift, or soaring high, like an eagle. --Shak.');
INSERT INTO docs VALUES (125, 'Eclectic', 'Eclectic , a. [Gr. ?, fr. ? to pick out, choose out: cf. F. eclectique. See Eclogue, and cf. Elect.] 1. Selecting; choosing (what is true or excellent in doctrines, opinions, etc.) from various sources or systems; as, an eclectic philosopher.
2. Consisting, or made up, of what is chosen or selected; as, an eclectic method; an eclectic magazine.
Eclectic physician, one of a class of practitioners of medicine, who select their modes of practice and medicines from all schools; formerly, sometimes the same as botanic physician. [U.S.]
Eclectic school. (Paint.) See Bolognese school, under Bolognese.');
INSERT INTO docs VALUES (126, 'Edifying', 'Edifying , a. Instructing; improving; as, an edifying conversation. -- Edifyingly, adv. -- Edifyingness, n.');
INSERT INTO docs VALUES (127, 'Electrically', 'Electrically , adv. In the manner of electricity, or by means of it; thrillingly.');
INSERT INTO docs VALUES (128, 'Eluctate', 'Eluctate , v. i. [L. eluctatus, p. p. of eluctari to struggle out; e + luctari to wrestle.] To struggle out; -- with out. [Obs.] --Bp. Hacket.');
INSERT INTO docs VALUES (129, 'Emblossom', 'Emblossom , v. t. To cover or adorn with blossoms.
On the white emblossomed spray. --J. Cunningham.');
INSERT INTO docs VALUES (130, 'Emigration', 'Emigration , n. [L. emigratio: cf. F. emigration.] 1. The act of emigrating; removal from one country or state to another, for the purpose of residence, as from Europe to America, or, in America, from the Atlantic States to the Western.
2. A body emigrants; emigrants collectively; as, the German emigration.');
INSERT INTO docs VALUES (131, 'Enseam', 'Enseam , v. t. [Pref. en- + seam grease.] To cover with grease; to defile; to pollute. [Obs.]
In the rank sweat of an enseamed bed. --Shak.');
INSERT INTO docs VALUES (132, 'Entire', 'Entire , n. 1. Entirely. "Too long to print in entire." --Thackeray.
2. (Brewing) A name originally given to a kind of beer combining qualities of different kinds of beer. [Eng.] "Foker''s Entire." --Thackeray.');
INSERT INTO docs VALUES (133, 'Epistoler', 'Epistoler (epistoler), n. (Eccl.) One of the clergy who reads the epistle at the communion service; an epistler.');
INSERT INTO docs VALUES (134, 'Eriometer', 'Eriometer , n. [Gr. ? wool + -meter.] (Opt.) An instrument for measuring the diameters of minute particles or fibers, from the size of the colored rings produced by the diffraction of the light in which the objects are viewed.');
INSERT INTO docs VALUES (135, 'Ethylate', 'Ethylate (ethilat), n. [From Ethyl.] (Chem.) A compound derived from ethyl alcohol by the replacement of the hydroxyl hydrogen, after the manner of a hydrate; an ethyl alcoholate; as, potassium ethylate, C2H5.O.K.');
INSERT INTO docs VALUES (136, 'Euphorbium', 'Euphorbium , n. [NL., fr. L. euphorbeum, from Gr. ?; -- so called after Euphorbus, a Greek physician.] (Med.) An inodorous exudation, usually in the form of yellow tears, produced chiefly by the African Euphorbia resinifera. It was formerly employed medicinally, but was found so violent in its effects that its use is nearly abandoned.');
INSERT INTO docs VALUES (137, 'Eventerate', 'Eventerate , v. t. [L. e out + venter the belly: cf. F. eventer.] To rip open; to disembowel. [Obs.] --Sir. T. Brown.');
INSERT INTO docs VALUES (138, 'Excitation', 'Excitation n. [L. excitatio: cf. F. excitation.] 1. The act of exciting or putting in motion; the act of rousing up or awakening. --Bacon.
2. (Physiol.) The act of producing excitement (stimulation); also, the excitement produced.');
INSERT INTO docs VALUES (139, 'Exemption', 'Exemption , n. [L. exemptio a removing: cf. F. exemption exemption.] The act of exempting; the state of being exempt; freedom from any charge, burden, evil, etc., to which others are subject; immunity; privilege; as, exemption of certain articles from seizure; exemption from military service; exemption from anxiety, suffering, etc.');
INSERT INTO docs VALUES (140, 'Expert', 'Expert (ekspert"), a. [F. expert, L. expertus, p. p. of experiri to try. See Experience.] Taught by use, practice, or experience, experienced; having facility of operation or performance from practice; knowing and ready from much practice; clever; skillful; as, an expert surgeon; expert in chess or archery.
A valiant and most expert gentleman. --Shak.
What practice, howsoe''er expert In fitting aptest words to things . . . Hath power to give thee as thou wert? --Tennyson.
Syn: Adroit; dexterous; clever; ready; prompt.');
INSERT INTO docs VALUES (141, 'Exuviable', 'Exuviable , a. [Cf. F. exuviable.] Capable of being cast off in the form of exuviae.');
INSERT INTO docs VALUES (142, 'Facility', 'Facility (fasility), n.; pl. Facilities (fasilitiz). [L. facilitas, fr. facilis easy: cf. F. facilite. See Facile.] 1. The quality of being easily performed; freedom from difficulty; ease; as, the facility of an operation.
The facility with which government has been overturned in France. --Burke.
2. Ease in performance; readiness proceeding from skill or use; dexterity; as, practice gives a wonderful facility in executing works of art.
3. Easiness to be persuaded; readiness or compliance; -- usually in a bad sense; pliancy.
It is a great error to take facility for good nature. --L''Estrange.
4. Easiness of access; complaisance; affability.
Offers himself to the visits of a friend with facility. --South.
5. That which promotes the ease of any action or course of conduct; advantage; aid; assistance; -- usually in the plural; as, special facilities for study.
Syn: Ease; expertness; readiness; dexterity; complaisance; condescension; affability.
Usage: Facility, Expertness, Readiness. These words have in common the idea of performing any act with ease and promptitude. Facility supposes a natural or acquired power of dispatching a task with lightness and ease. Expertness is the kind of facility acquired by long practice. Readiness marks the promptitude with which anything is done. A merchant needs great facility in dispatching business; a banker, great expertness in casting accounts; both need great readiness in passing from one employment to another. "The facility which we get of doing things by a custom of doing, makes them often pass in us without our notice." --Locke. "The army was celebrated for the expertness and valor of the soldiers." "A readiness to obey the known will of God is the surest means to enlighten the mind in respect to duty."');
INSERT INTO docs VALUES (143, 'Fake', 'Fake , v. t. (Naut.) To coil (a rope, line, or hawser), by winding alternately in opposite directions, in layers usually of zigzag or figure of eight form,, to prevent twisting when running out.
Faking box, a box in which a long rope is faked; used in the life-saving service for a line attached to a shot.');
INSERT INTO docs VALUES (144, 'Fanfaron', 'Fanfaron , n. [F., fr. Sp. fanfarron; cf. It. fanfano, and OSp. fanfa swaggering, boasting, also Ar. farfar talkative.] A bully; a hector; a swaggerer; an empty boaster. R --Dryden.');
INSERT INTO docs VALUES (145, 'Fascia', 'Fascia , n.; pl. Fasciae. [L., a band: cf. It. fascia. See Fasces, and cf. Fess.] 1. A band, sash, or fillet; especially, in surgery, a bandage or roller.
2. (Arch.) A flat member of an order or building, like a flat band or broad fillet; especially, one of the three bands which make up the architrave, in the Ionic order. See Illust. of Column.
3. (Anat.) The layer of loose tissue, often containing fat, immediately beneath the skin; the stronger layer of connective tissue covering and investing all muscles; an aponeurosis.
4. (Zool.) A broad well-defined band of color.');
INSERT INTO docs VALUES (146, 'Fecundate', 'Fecundate , v. t. [imp. & p. p. Fecundated; p. pr. & vb. n. Fecundating.] [L. fecundare, fr. fecundus. See Fecund.] 1. To make fruitful or prolific. --W. Montagu.
2. (Biol.) To render fruitful or prolific; to impregnate; as, in flowers the pollen fecundates the ovum through the stigma.');
INSERT INTO docs VALUES (147, 'Femininity', 'Femininity , n. 1. The quality or nature of the female sex; womanliness.
2. The female form. [Obs.]
O serpent under femininitee. --Chaucer.');
INSERT INTO docs VALUES (148, 'Ferriprussiate', 'Ferriprussiate (? or ?; see Prussiate, 277), n. [Ferri- + prussiate.] (Chem.) A ferricyanate; a ferricyanide. R');
INSERT INTO docs VALUES (149, 'Filoplume', 'Filoplume , n. [L. filum a thread ? pluma a soft feather.] (Zool.) A hairlike feather; a father with a slender scape and without a web in most or all of its length.');
INSERT INTO docs VALUES (150, 'Finns', 'Finns , n. pl.; sing. Finn. (Ethnol.) (a) Natives of Finland; Finlanders. (b) A branch of the Mongolian race, inhabiting Northern and Eastern Europe, including the Magyars, Bulgarians, Permians, Lapps, and Finlanders. [Written also Fins.]');
INSERT INTO docs VALUES (151, 'Fish-tail', 'Fish-tail , a. Like the of a fish; acting, or producing something, like the tail of a fish.');
INSERT INTO docs VALUES (152, 'flatness', 'flatness , n. 1. The quality or state of being flat.
2. Eveness of surface; want of relief or prominence; the state of being plane or level.
3. Want of vivacity or spirit; prostration; dejection; depression.
4. Want of variety or flavor; dullness; insipidity.
5. Depression of tone; the state of being below the true pitch; -- opposed to sharpness or acuteness.');
INSERT INTO docs VALUES (153, 'Fleshquake', 'Fleshquake , n. A quaking or trembling of the flesh; a quiver. [Obs.] --B. Jonson.');
INSERT INTO docs VALUES (154, 'Floe', 'Floe (flo), n. [Cf. Dan. flag af iis, iisflage, Sw. flaga, flake, isflaga, isflake. See Flag a flat stone.] A low, flat mass of floating ice.
Floe rat (Zool.), a seal (Phoca foetida).');
INSERT INTO docs VALUES (155, 'Foliferous', 'Foliferous , a. [L. folium leaf+ -ferous: cf. F. foliifere.] Producing leaves. [Written also foliiferous.]');
INSERT INTO docs VALUES (156, 'Footrope', 'Footrope , n. (Aut.) (a) The rope rigged below a yard, upon which men stand when reefing or furling; -- formerly called a horse. (b) That part of the boltrope to which the lower edge of a sail is sewed.');
INSERT INTO docs VALUES (157, 'Forethink', 'Forethink , v. t. 1. To think beforehand; to anticipate in the mind; to prognosticate. [Obs.]
The soul of every man Prophetically doth forethink thy fall. --Shak.
2. To contrive (something) beforehend. [Obs.] --Bp. Hall.');
INSERT INTO docs VALUES (158, 'Formidolose', 'Formidolose , a. [L. formidolosus, fr. formido fear.] Very much afraid. [Obs.] --Bailey.');
INSERT INTO docs VALUES (159, 'Foxiness', 'Foxiness , n. 1. The state or quality of being foxy, or foxlike; craftiness; shrewdness.
2. The state of being foxed or discolored, as books; decay; deterioration.
3. A coarse and sour taste in grapes.');
INSERT INTO docs VALUES (160, 'Fraudful', 'Fraudful , a. Full of fraud, deceit, or treachery; trickish; treacherous; fraudulent; -- applied to persons or things. --I. Taylor. -- Fraudfully, adv.');
INSERT INTO docs VALUES (161, 'Fringilline', 'Fringilline , a. (Zool.) Pertaining to the family Fringillidae; characteristic of finches; sparrowlike.');
INSERT INTO docs VALUES (162, 'Frote', 'Frote , v. t. [F. frotter.] To rub or wear by rubbing; to chafe. [Obs.] --B. Jonson.');
INSERT INTO docs VALUES (163, 'Furoin', 'Furoin , n. [See Furfurol.] (Chem.) A colorless, crystalline substance, C10H8O4, from furfurol.');
INSERT INTO docs VALUES (164, 'Gad', 'Gad , v. i. [imp. & p. p. Gadded; p. pr. & vb. n. Gadding.] [Prob. fr. gad, n., and orig. meaning to drive about.] To walk about; to rove or go about, without purpose; hence, to run wild; to be uncontrolled. "The gadding vine." --Milton.
Why gaddest thou about so much to change thy way? --Jer. ii. 36.');
INSERT INTO docs VALUES (165, 'Garganey', 'Garganey , n. (Zool.) A small European duck (Anas querquedula); -- called also cricket teal, and summer teal.');
INSERT INTO docs VALUES (166, 'Gastronomy', 'Gastronomy , n. [Gr. ?: cf. F. gastronomie.] The art or science of good eating; epicurism; the art of good cheer.');
INSERT INTO docs VALUES (167, 'Gazogene', 'Gazogene , n. [F. gazogene; gaz gas + -gene, E. -gen.] A portable apparatus for making soda water or aerated liquids on a small scale. --Knight.');
INSERT INTO docs VALUES (168, 'Generalissimo', 'Generalissimo , n. [It., superl. of generale general. See General, a.] The chief commander of an army; especially, the commander in chief of an army consisting of two or more grand divisions under separate commanders; -- a title used in most foreign countries.');
INSERT INTO docs VALUES (169, 'Geocronite', 'Geocronite , n. [Gr. gea, gh^, the earth + Kronos Saturn, the alchemistic name of lead: cf. G. geokronit.] (Min.) A lead-gray or grayish blue mineral with a metallic luster, consisting of sulphur, antimony, and lead, with a small proportion of arsenic.');
INSERT INTO docs VALUES (170, 'Gerundive', 'Gerundive , a. [L. gerundivus.] Pertaining to, or partaking of, the nature of the gerund; gerundial. -- n. (Lat. Gram.) The future passive participle; as, amandus, i. e., to be loved.');
INSERT INTO docs VALUES (171, 'Gier-eagle', 'Gier-eagle , n. [Cf. D. gier vulture, G. gier, and E. gyrfalcon.] (Zool.) A bird referred to in the Bible (--Lev. xi. 18and --Deut. xiv. 17) as unclean, probably the Egyptian vulture (Neophron percnopterus).');
INSERT INTO docs VALUES (172, 'Gordiacea', 'Gordiacea , n. pl. [NL. See Gordian, 1.] (Zool.) A division of nematoid worms, including the hairworms or hair eels (Gordius and Mermis). See Gordius, and Illustration in Appendix.');
INSERT INTO docs VALUES (173, 'Grandfatherly', 'Grandfatherly , a. Like a grandfather in age or manner; kind; benignant; indulgent.
He was a grandfatherly sort of personage. --Hawthorne.');
INSERT INTO docs VALUES (174, 'Gratis', 'Gratis (gratis or gratis), adv. [L., contr. fr. gratiis out of favor or kindness, without recompense, for nothing, fr. gratia favor. See Grace.] For nothing; without fee or recompense; freely; gratuitously.');
INSERT INTO docs VALUES (175, 'Greenback', 'Greenback , n. One of the legal tender notes of the United States; a note of paper currency of the United States; -- first issued in 1862, and having the devices on the back printed with green ink, to prevent alterations and counterfeits.');
INSERT INTO docs VALUES (176, 'Guardian', 'Guardian , n. [OF. guardain, gardien, F. gardien, LL. guardianus. See Guard, v. t., and cf. Wasden.] 1. One who guards, preserves, or secures; one to whom any person or thing is committed for protection, security, or preservation from injury; a warden.
2. (Law) One who has, or is entitled to, the custody of the person or property of an infant, a minor without living parents, or a person incapable of managing his own affairs.
Of the several species of guardians, the first are guardians by nature. -- viz., the father and (in some cases) the mother of the child. --Blackstone.
Guardian ad litem(Law), a guardian appointed by a court of justice to conduct a particular suit.
Guardians of the poor, the members of a board appointed or elected to care for the relief of the poor within a township, or district.');
INSERT INTO docs VALUES (177, 'Gulch', 'Gulch , v. t. [OE. gulchen; cf. dial. Sw. golka to gulch, D. gulzig greedy, or E. gulp.] To swallow greedily; to gulp down. [Obs.]');
INSERT INTO docs VALUES (178, 'Guttated', 'Guttated , a. [See Guttate.] Besprinkled with drops, or droplike spots. --Bailey.');
INSERT INTO docs VALUES (179, 'Gyroscopic', 'Gyroscopic (jiroskopik), a. Pertaining to the gyroscope; resembling the motion of the gyroscope.');
INSERT INTO docs VALUES (180, 'Halation', 'Halation (halashun), n. (Photog.) An appearance as of a halo of light, surrounding the edges of dark objects in a photographic picture.');
INSERT INTO docs VALUES (181, 'Handling', 'Handling (handling), n. [AS. handlung.] 1. A touching, controlling, managing, using, etc., with the hand or hands, or as with the hands. See Handle, v. t.
The heavens and your fair handling Have made you master of the field this day. --Spenser.
2. (Drawing, Painting, etc.) The mode of using the pencil or brush, etc.; style of touch. --Fairholt.');
INSERT INTO docs VALUES (182, 'Harridan', 'Harridan (harridan), n. [F. haridelle a worn-out horse, jade.] A worn-out strumpet; a vixenish woman; a hag.
Such a weak, watery, wicked old harridan, substituted for the pretty creature I had been used to see. --De Quincey.');
INSERT INTO docs VALUES (183, 'Haurient', 'Haurient (harient), a. [L. hauriens, p. pr. of haurire to breathe.] (Her.) In pale, with the head in chief; -- said of the figure of a fish, as if rising for air.');
INSERT INTO docs VALUES (184, 'Headless', 'Headless , a. [AS. heafodleas.] 1. Having no head; beheaded; as, a headless body, neck, or carcass.
2. Destitute of a chief or leader. --Sir W. Raleigh.
3. Destitute of understanding or prudence; foolish; rash; obstinate; mindless. [Obs.]
Witless headiness in judging or headless hardiness in condemning. --Spenser.');
INSERT INTO docs VALUES (185, 'Heathenishness', 'Heathenishness , n. The state or quality of being heathenish. "The . . . heathenishness and profaneness of most playbooks." --Prynne.');
INSERT INTO docs VALUES (186, 'Helmeted', 'Helmeted , a. Wearing a helmet; furnished with or having a helmet or helmet-shaped part; galeate.');
INSERT INTO docs VALUES (187, 'Hemmer', 'Hemmer , n. One who, or that which, hems with a needle. Specifically: (a) An attachment to a sewing machine, for turning under the edge of a piece of fabric, preparatory to stitching it down. (b) A tool for turning over the edge of sheet metal to make a hem.');
INSERT INTO docs VALUES (188, 'Hetman', 'Hetman , n.; pl. Hetmans. [Pol. hetman. Cf. Ataman.] A Cossack headman or general. The title of chief hetman is now held by the heir to the throne of Russia.');
INSERT INTO docs VALUES (189, 'Hierology', 'Hierology , n. [Gr. ?; "ieros sacred + ? discourse: cf. F. hierologie.] A treatise on sacred things; especially, the science which treats of the ancient writings and inscriptions of the Egyptians, or a treatise on that science.');
INSERT INTO docs VALUES (190, 'Hospitage', 'Hospitage , n. [LL. hospitagium, for L. hospitium. See Hospice.] Hospitality. [Obs.] --Spenser.');
INSERT INTO docs VALUES (191, 'Housewifely', 'Housewifely , a. Pertaining or appropriate to a housewife; domestic; economical; prudent.
A good sort of woman, ladylike and housewifely. --Sir W. Scott.');
INSERT INTO docs VALUES (192, 'Hum', 'Hum , interj. [Cf. Hem, interj.] Ahem; hem; an inarticulate sound uttered in a pause of speech implying doubt and deliberation. --Pope.');
INSERT INTO docs VALUES (193, 'Hydantoin', 'Hydantoin , n. [Hydrogen + allantion.] (Chem.) A derivative of urea, C3H4N2O2, obtained from allantion, as a white, crystalline substance, with a sweetish taste; -- called also glycolyl urea.');
INSERT INTO docs VALUES (194, 'Hydroquinone', 'Hydroquinone , n. [Hydro-, 2 + quinone.] (Chem.) A white crystalline substance, C6H4(OH)2, obtained by the reduction of quinone. It is a diacid phenol, resembling, and metameric with, pyrocatechin and resorcin. Called also dihydroxy benzene.');
INSERT INTO docs VALUES (195, 'Hypaethral', 'Hypaethral , Hypethral , a. [L. hypaethrus in the open air, uncovered, Gr. ?; ? under + ? ether, the clear sky.] (Arch.) Exposed to the air; wanting a roof; -- applied to a building or part of a building. --Gwilt.');
INSERT INTO docs VALUES (196, 'Hypocist', 'Hypocist , n. [Gr. ? a plant growing on the roots of the Cistus.] An astringent inspissated juice obtained from the fruit of a plant (Cytinus hypocistis), growing from the roots of the Cistus, a small European shrub.');
INSERT INTO docs VALUES (197, 'Ignorant', 'Ignorant , n. A person untaught or uninformed; one unlettered or unskilled; an ignoramous.
Did I for this take pains to teach Our zealous ignorants to preach? --Denham.');
INSERT INTO docs VALUES (198, 'Illuminati', 'Illuminati , n. pl. [L. illuminatus. See Illuminate, v. t., and cf. Illuminee.] Literally, those who are enlightened; -- variously applied as follows:
1. (Eccl.) Persons in the early church who had received baptism; in which ceremony a lighted taper was given them, as a symbol of the spiritual illumination they has received by that sacrament.
2. (Eccl. Hist.) Members of a sect which sprung up in Spain about the year 1575. Their principal doctrine was, that, by means of prayer, they had attained to so perfect a state as to have no need of ordinances, sacraments, good works, etc.; -- called also Alumbrados, Perfectibilists, etc.
3. (Mod. Hist.) Members of certain associations in Modern Europe, who combined to promote social reforms, by which they expected to raise men and society to perfection, esp. of one originated in 1776 by Adam Weishaupt, professor of canon law at Ingolstadt, which spread rapidly for a time, but ceased after a few years.
4. Also applied to: (a) An obscure sect of French Familists; (b) The Hesychasts, Mystics, and Quietists; (c) The Rosicrucians.
5. Any persons who profess special spiritual or intellectual enlightenment.');
INSERT INTO docs VALUES (199, 'Impenitent', 'Impenitent , a. [L. impaenitens; pref. im- not + paenitens penitens: cf. F. impenitent. See Penitent.] Not penitent; not repenting of sin; not contrite; of a hard heart. "They . . . died impenitent." --Milton. "A careless and impenitent heart." --Bp. Hall.');
INSERT INTO docs VALUES (200, 'Implication', 'Implication , n. [L. implicatio: cf. F. implication.] 1. The act of implicating, or the state of being implicated.
Three principal causes of firmness are. the grossness, the quiet contact, and the implication of component parts. --Boyle.
2. An implying, or that which is implied, but not expressed; an inference, or something which may fairly be understood, though not expressed in words.
Whatever things, therefore, it was asserted that the king might do, it was a necessary implication that there were other things which he could not do. --Hallam.');
INSERT INTO docs VALUES (201, 'Impress', 'Impress , v. t. [imp. & p. p. Impressed; p. pr. & vb. n. Impressing.] [L. impressus, p. p. of imprimere to impress; pref. im- in, on + premere to press. See Press to squeeze, and cf. Imprint.] 1. To press, stamp, or print something in or upon; to mark by pressure, or as by pressure; to imprint (that which bears the impression).
His heart, like an agate, with your print impressed. --Shak.
2. To produce by pressure, as a mark, stamp, image, etc.; to imprint (a mark or figure upon something).
3. Fig.: To fix deeply in the mind; to present forcibly to the attention, etc.; to imprint; to inculcate.
Impress the motives of persuasion upon our own hearts till we feel the force of them. --I. Watts.
4. [See Imprest, Impress, n., 5.] To take by force for public service; as, to impress sailors or money.
The second five thousand pounds impressed for the service of the sick and wounded prisoners. --Evelyn.');
INSERT INTO docs VALUES (202, 'Inability', 'Inability , n. [Pref. in- not + ability: cf. F. inhabilete. See Able, and cf. Unable.] The quality or state of being unable; lack of ability; lack of sufficient power, strength, resources, or capacity.
It is not from an inability to discover what they ought to do, that men err in practice. --Blair.
Syn: Impotence; incapacity; incompetence; weakness; powerlessness; incapability. See Disability.');
INSERT INTO docs VALUES (203, 'Inconcocted', 'Inconcocted , a. [Pref. in- not + concocted.] Imperfectly digested, matured, or ripened. [Obs.] --Bacon.');
INSERT INTO docs VALUES (204, 'Indehiscence', 'Indehiscence , n. [Cf. F. indehiscence.] (Bot.) The property or state of being indehiscent.');
INSERT INTO docs VALUES (205, 'Indihumin', 'Indihumin , n. [Indican + humin.] (Chem.) A brown amorphous substance resembling humin, and obtained from indican.');
INSERT INTO docs VALUES (206, 'Indubitate', 'Indubitate , v. t. [L. indubitatus, p. p. of indubitare; pref. in- in + dubitare to doubt.] To bring into doubt; to cause to be doubted. [Obs.]
To conceal, or indubitate, his exigency. --Sir T. Browne.');
INSERT INTO docs VALUES (207, 'Infectious', 'Infectious , a. [Cf. F. infectieux.]
1. Having qualities that may infect; communicable or caused by infection; pestilential; epidemic; as, an infectious fever; infectious clothing; infectious water; infectious vices.
Where the infectious pestilence. --Shak.
2. Corrupting, or tending to corrupt or contaminate; vitiating; demoralizing.
It [the court] is necessary for the polishing of manners . . . but it is infectious even to the best morals to live always in it. --Dryden.
3. (Law) Contaminating with illegality; exposing to seizure and forfeiture.
Contraband articles are said to be of an infectious nature. --Kent.
4. Capable of being easily diffused or spread; sympathetic; readily communicated; as, infectious mirth.
The laughter was so genuine as to be infectious. --W. Black.
Syn: See Contagious.');
INSERT INTO docs VALUES (208, 'Informal', 'Informal , a. [Pref. in- not + formal.] 1. Not in the regular, usual, or established form; not according to official, conventional, prescribed, or customary forms or rules; irregular; hence, without ceremony; as, an informal writing, proceeding, or visit.
2. Deranged in mind; out of one''s senses. [Obs.]
These poor informal women. --Shak.');
INSERT INTO docs VALUES (209, 'Inocarpin', 'Inocarpin , n. [Gr. ''is, ''inos, muscle + karpos fruit.] (Chem.) A red, gummy, coloring matter, extracted from the colorless juice of the Otaheite chestnut (Inocarpus edulis).');
INSERT INTO docs VALUES (210, 'Insecta', 'Insecta , n. pl. [NL. See Insect.] 1. (Zool.) One of the classes of Arthropoda, including those that have one pair of antennae, three pairs of mouth organs, and breathe air by means of tracheae, opening by spiracles along the sides of the body. In this sense it includes the Hexapoda, or six-legged insects and the Myriapoda, with numerous legs. See Insect, n.
2. (Zool.) In a more restricted sense, the Hexapoda alone. See Hexapoda.
3. (Zool.) In the most general sense, the Hexapoda, Myriapoda, and Arachnoidea, combined.
Note: The typical Insecta, or hexapod insects, are divided into several orders, viz.: Hymenoptera, as the bees and ants; Diptera, as the common flies, gnats, and mosquitos; Aphaniptera, or fleas; Lepidoptera, or moths and butterflies; Neuroptera, as the ant-lions and hellgamite; Coleoptera, or beetles; Hemiptera, as bugs, lice, aphids; Orthoptera, as grasshoppers and cockroaches; Pseudoneuroptera, as the dragon flies and termites; Euplexoptera, or earwigs; Thysanura, as the springtails, podura, and lepisma. See these words in the Vocabulary.');
INSERT INTO docs VALUES (211, 'Inspeximus', 'Inspeximus , n. [L., we have inspected.] The first word of ancient charters in England, confirming a grant made by a former king; hence, a royal grant.');
INSERT INTO docs VALUES (212, 'Insulting', 'Insulting , a. Containing, or characterized by, insult or abuse; tending to insult or affront; as, insulting language, treatment, etc. -- Insultingly, adv.
Syn: Insolent; impertinent; saucy; rude; abusive; contemptuous. See Insolent.');
INSERT INTO docs VALUES (213, 'Intentness', 'Intentness , n. The state or quality of being intent; close application; attention.
Extreme solicitude or intentness upon business. --South.');
INSERT INTO docs VALUES (214, 'Intersection', 'Intersection , n. [L. intersectio: cf. F. intersection.]
1. The act, state, or place of intersecting.
2. (Geom.) The point or line in which one line or surface cuts another.');
INSERT INTO docs VALUES (215, 'Intorsion', 'Intorsion , n. [L. intortio a curling, crisping: cf. F. intorsion. See Intort, and cf. Intortion.]
1. A winding, bending, or twisting.
2. (Bot.) The bending or twining of any part of a plant toward one side or the other, or in any direction from the vertical.');
INSERT INTO docs VALUES (216, 'Irregularity', 'Irregularity , n.; pl. Irregularities. [Cf. F. irregularite.] The state or quality of being irregular; that which is irregular.');
INSERT INTO docs VALUES (217, 'Isotheral', 'Isotheral , a. Having the nature of an isothere; indicating the distribution of temperature by means of an isothere; as, an isotheral chart or line.');
INSERT INTO docs VALUES (218, 'Jacinth', 'Jacinth , n. [F. jacinthe, L. hyacinthus. See Hyacinth.] See Hyacinth. --Tennyson.');
INSERT INTO docs VALUES (219, 'Jamdani', 'Jamdani , n. A silk fabric, with a woven pattern of sprigs of flowers. [Written also jamdanee.] --Balfour (Cyc. of India).');
INSERT INTO docs VALUES (220, 'Junket', 'Junket , v. t. [imp. & p. p. Junketed; p. pr. & vb. n. Junketing.] To give entertainment to; to feast.
The good woman took my lodgings over my head, and was in such a hurry to junket her neighbors. --Walpole.');
INSERT INTO docs VALUES (221, 'Keep', 'Keep (kep), v. t. [imp. & p. p. Kept (kept); p. pr. & vb. n. Keeping.] [OE. kepen, AS. cepan to keep, regard, desire, await, take, betake; cf. AS. copenere lover, OE. copnien to desire.] 1. To care; to desire. [Obs.]
I kepe not of armes for to yelp [boast]. --Chaucer.
2. To hold; to restrain from departure or removal; not to let go of; to retain in one''s power or possession; not to lose; to retain; to detain.
If we lose the field, We can not keep the town. --Shak.
That I may know what keeps me here with you. --Dryden.
If we would weigh and keep in our minds what we are considering, that would instruct us. --Locke.
3. To cause to remain in a given situation or condition; to maintain unchanged; to hold or preserve in any state or tenor.
His loyalty he kept, his love, his zeal. --Milton.
Keep a stiff rein, and move but gently on. --Addison.
Note: In this sense it is often used with prepositions and adverbs, as to keep away, to keep down, to keep from, to keep in, out, or off, etc. "To keep off impertinence and solicitation from his superior." --Addison.
4. To have in custody; to have in some place for preservation; to take charge of.
The crown of Stephanus, first king of Hungary, was always kept in the castle of Vicegrade. --Knolles.
5. To preserve from danger, harm, or loss; to guard.
Behold, I am with thee, and will keep thee. --Gen. xxviii. 15.
6. To preserve from discovery or publicity; not to communicate, reveal, or betray, as a secret.
Great are thy virtues . . . though kept from man. --Milton.
7. To attend upon; to have the care of; to tend.
And the Lord God took the man, and put him into the garden of Eden, to dress it and to keep it. --Gen. ii. 15.
In her girlish age, she kept sheep on the moor. --Carew.
8. To record transactions, accounts, or events in; as, to keep books, a journal, etc.; also, to enter (as accounts, records, etc. ) in a book.
9. To maintain, as an establishment, institution, or the like; to conduct; to manage; as, to keep store.
Like a pedant that keeps a school. --Shak.
Every one of them kept house by himself. --Hayward.
10. To supply with necessaries of life; to entertain; as, to keep boarders.
11. To have in one''s service; to have and maintain, as an assistant, a servant, a mistress, a horse, etc.
I keep but three men and a boy. --Shak.
12. To have habitually in stock for sale.
13. To continue in, as a course or mode of action; not to intermit or fall from; to hold to; to maintain; as, to keep silence; to keep one''s word; to keep possession.
Both day and night did we keep company. --Shak.
Within this portal as I kept my watch. --Smollett.
14. To observe; to adhere to; to fulfill; not to swerve from or violate; to practice or perform, as duty; not to neglect; to be faithful to.
I have kept the faith. --2 Tim. iv. 7.
Him whom to love is to obey, and keep His great command. --Milton.
15. To confine one''s self to; not to quit; to remain in; as, to keep one''s house, room, bed, etc.; hence, to haunt; to frequent. --Shak.
''Tis hallowed ground; Fairies, and fawns, and satyrs do it keep. --J. Fletcher.
16. To observe duly, as a festival, etc.; to celebrate; to solemnize; as, to keep a feast.
I went with them to the house of God . . . with a multitude that kept holyday. --Ps. xlii. 4.
To keep at arm''s length. See under Arm, n.
To keep back. (a) To reserve; to withhold. "I will keep nothing back from you." --Jer. xlii. 4. (b) To restrain; to hold back. "Keep back thy servant also from presumptuous sins." --Ps. xix. 13.
To keep company with. (a) To frequent the society of; to associate with; as, let youth keep company with the wise and good. (b) To accompany; to go with; as, to keep company with one on a voyage; also, to pay court to, or accept attentions from, with a view to marriage. [Colloq.]
To keep counsel. See under Counsel, n.
To keep down. (a) To hold in subjection; to restrain; to hinder. (b) (Fine Arts) To subdue in tint or tone, as a portion of a picture, so that the spectator''s attention may not be diverted from the more important parts of the work.
To keep good hours or To keep bad hours, to be customarily early (or late) in returning home or in retiring to rest.
To keep house. (a) To occupy a separate house or establishment, as with one''s family, as distinguished from boarding; to manage domestic affairs. (b) (Eng. Bankrupt Law) To seclude one''s self in one''s house in order to evade the demands of creditors.
To keep one''s hand in, to keep in practice.
To keep open house, to be hospitable.
To keep the peace (Law), to avoid or to prevent a breach of the peace.
To keep school, to govern, manage and instruct or teach a school, as a preceptor.
To keep a stiff upper lip, to keep up one''s courage. [Slang]
To keep term. (a) (Eng. Universities) To reside during a term. (b) (Inns of Court) To eat a sufficient number of dinners in hall to make the term count for the purpose of being called to the bar. [Eng.] --Mozley & W.
To keep touch. See under Touch, n.
To keep under, to hold in subjection; hence, to oppress.
To keep up. (a) To maintain; to prevent from falling or diminution; as, to keep up the price of goods; to keep up one''s credit. (b) To maintain; to continue; to prevent from ceasing. "In joy, that which keeps up the action is the desire to continue it." --Locke.
Syn: To retain; detain; reserve; preserve; hold; restrain; maintain; sustain; support; withhold. -- To Keep.
Usage: Retain, Preserve. Keep is the generic term, and is often used where retain or preserve would too much restrict the meaning; as, to keep silence, etc. Retain denotes that we keep or hold things, as against influences which might deprive us of them, or reasons which might lead us to give them up; as, to retain vivacity in old age; to retain counsel in a lawsuit; to retain one''s servant after a reverse of fortune. Preserve denotes that we keep a thing against agencies which might lead to its being destroyed or broken in upon; as, to preserve one''s health; to preserve appearances.');
INSERT INTO docs VALUES (222, 'Kitchen', 'Kitchen , v. t. To furnish food to; to entertain with the fare of the kitchen. [Obs.] --Shak.');
INSERT INTO docs VALUES (223, 'Knightly', 'Knightly , a. [AS. cnihtlic boyish.] Of or pertaining to a knight; becoming a knight; chivalrous; as, a knightly combat; a knightly spirit.
For knightly jousts and fierce encounters fit. --Spenser.
[Excuses] full knightly without scorn. --Tennyson.');
INSERT INTO docs VALUES (224, 'Labadist', 'Labadist , n. (Eccl. Hist.) A follower of Jean de Labadie, a religious teacher of the 17th century, who left the Roman Catholic Church and taught a kind of mysticism, and the obligation of community of property among Christians.');
INSERT INTO docs VALUES (225, 'Lag', 'Lag , v. t. To transport for crime. [Slang, Eng.]
She lags us if we poach. --De Quincey.');
INSERT INTO docs VALUES (226, 'Lammergeir', 'Lammergeir (lammergir), Lammergeier , lammergeyer (lammergier), n. [G. lammergeier; lamm, pl. lammer, lamb + geier vulture.] (Zool.) A very large vulture (Gypaetus barbatus), which inhabits the mountains of Southern Europe, Asia, and Northern Africa. When full-grown it is nine or ten feet in extent of wings. It is brownish black above, with the under parts and neck rusty yellow; the forehead and crown white; the sides of the head and beard black. It feeds partly on carrion and partly on small animals, which it kills. It has the habit of carrying tortoises and marrow bones to a great height, and dropping them on stones to obtain the contents, and is therefore called bonebreaker and ossifrage. It is supposed to be the ossifrage of the Bible. Called also bearded vulture and bearded eagle.');
INSERT INTO docs VALUES (227, 'Languishment', 'Languishment , n. 1. The state of languishing. "Lingering languishment." --Shak.
2. Tenderness of look or mien; amorous pensiveness.');
INSERT INTO docs VALUES (228, 'Large', 'Large (larj), a. [Compar. Larger (larjer); superl. Largest.] [F., fr. L. largus. Cf. Largo.] 1. Exceeding most other things of like kind in bulk, capacity, quantity, superficial dimensions, or number of constituent units; big; great; capacious; extensive; -- opposed to small; as, a large horse; a large house or room; a large lake or pool; a large jug or spoon; a large vineyard; a large army; a large city.
Note: For linear dimensions, and mere extent, great, and not large, is used as a qualifying word; as, great length, breadth, depth; a great distance; a great height.
2. Abundant; ample; as, a large supply of provisions.
We have yet large day. --Milton.
3. Full in statement; diffuse; full; profuse.
I might be very large upon the importance and advantages of education. --Felton.
4. Having more than usual power or capacity; having broad sympathies and generous impulses; comprehensive; -- said of the mind and heart.
5. Free; unembarrassed. [Obs.]
Of burdens all he set the Paynims large. --Fairfax.
6. Unrestrained by decorum; -- said of language. [Obs.] "Some large jests he will make." --Shak.
7. Prodigal in expending; lavish. [Obs.] --Chaucer.
8. (Naut.) Crossing the line of a ship''s course in a favorable direction; -- said of the wind when it is abeam, or between the beam and the quarter.
At large. (a) Without restraint or confinement; as, to go at large; to be left at large. (b) Diffusely; fully; in the full extent; as, to discourse on a subject at large.
Common at large. See under Common, n.
Electors at large, Representative at large, electors, or a representative, as in Congress, chosen to represent the whole of a State, in distinction from those chosen to represent particular districts in a State. [U. S.]
To give large, To go large, To run large, or To sail large (Naut.), to have the wind crossing the direction of a vessel''s course in such a way that the sails feel its full force, and the vessel gains its highest speed. See Large, a., 8.
Syn: Big; bulky; huge; capacious; comprehensive; ample; abundant; plentiful; populous; copious; diffusive; liberal.');
INSERT INTO docs VALUES (229, 'Leach', 'Leach , v. t. [imp. & p. p. Leached; p. pr. & vb. n. Leaching.] [Written also leech and letch.] 1. To remove the soluble constituents from by subjecting to the action of percolating water or other liquid; as, to leach ashes or coffee.
2. To dissolve out; -- often used with out; as, to leach out alkali from ashes.');
INSERT INTO docs VALUES (230, 'Legionary', 'Legionary (-ary), a. [L. legionarius: cf. F. legionnaire.] Belonging to a legion; consisting of a legion or legions, or of an indefinitely great number; as, legionary soldiers; a legionary force. "The legionary body of error." --Sir T. Browne.');
INSERT INTO docs VALUES (231, 'Lentous', 'Lentous (-tus), a. [L. lentus. See Lentor.] Viscid; viscous; tenacious.
Spawn of a lentous and transparent body. --Sir T. Browne. L''envoi');
INSERT INTO docs VALUES (232, 'Levy', 'Levy , n. [F. levee, fr. lever to raise. See Lever, and cf. Levee.] 1. The act of levying or collecting by authority; as, the levy of troops, taxes, etc.
A levy of all the men left under sixty. --Thirlwall.
2. That which is levied, as an army, force, tribute, etc. " The Irish levies." --Macaulay.
3. (Law) The taking or seizure of property on executions to satisfy judgments, or on warrants for the collection of taxes; a collecting by execution.
Levy in mass [F. levee en masse], a requisition of all able-bodied men for military service.');
INSERT INTO docs VALUES (233, 'Lighthouse', 'Lighthouse (lithous`), n.; pl. Lighthouses (lithouzez). A tower or other building with a powerful light at top, erected at the entrance of a port, or at some important point on a coast, to serve as a guide to mariners at night; a pharos.');
INSERT INTO docs VALUES (234, 'lingula', 'lingula (linggula), n.; pl. lingulae (linggule). [L., a little tongue.] 1. (Anat.) A tonguelike process or part.
2. (Zool.) Any one of numerous species of brachiopod shells belonging to the genus Lingula, and related genera. See Brachiopoda, and Illustration in Appendix.
Lingula flags (Geol.), a group of strata in the lower Silurian or Cambrian system of Wales, in which some of the layers contain vast numbers of a species of Lingula.');
INSERT INTO docs VALUES (235, 'Lissencephala', 'Lissencephala (lissensefala), n. pl. [NL., fr. Gr. lissos smooth + ''egkefalos the brain.] (Zool.) A general name for all those placental mammals that have a brain with few or no cerebral convolutions, as Rodentia, Insectivora, etc. Lissom');
INSERT INTO docs VALUES (236, 'Loanin', 'Loanin , Loaning , n. [From Scotch loan, E. lawn.] An open space between cultivated fields through which cattle are driven, and where the cows are sometimes milked; also, a lane. [Scot.] --Sir W. Scott.');
INSERT INTO docs VALUES (237, 'Locutory', 'Locutory (lokutory), n. A room for conversation; especially, a room in monasteries, where the monks were allowed to converse.');
INSERT INTO docs VALUES (238, 'Loosestrife', 'Loosestrife (loosstrif`), n. (Bot.) (a) The name of several species of plants of the genus Lysimachia, having small star-shaped flowers, usually of a yellow color. (b) Any species of the genus Lythrum, having purple, or, in some species, crimson flowers. --Gray.
False loosestrife, a plant of the genus Ludwigia, which includes several species, most of which are found in the United States.
Tufted loosestrife, the plant Lysimachia thyrsiflora, found in the northern parts of the United States and in Europe. --Gray.');
INSERT INTO docs VALUES (239, 'Manducus', 'Manducus , n. [L., fr. manducare to chew.] (Gr. & Rom. Antiq.) A grotesque mask, representing a person chewing or grimacing, worn in processions and by comic actors on the stage.');
INSERT INTO docs VALUES (240, 'Manlike', 'Manlike , a. [Man + like. Cf. Manly.] Like man, or like a man, in form or nature; having the qualities of a man, esp. the nobler qualities; manly. " Gentle, manlike speech." --Testament of Love. " A right manlike man." --Sir P. Sidney.
In glaring Chloe''s manlike taste and mien. --Shenstone.');
INSERT INTO docs VALUES (241, 'Margarate', 'Margarate , n. [Cf. F. margarate.] (Physiol. Chem.) A compound of the so-called margaric acid with a base.');
INSERT INTO docs VALUES (242, 'Mason', 'Mason , n. [F. macon, LL. macio, machio, mattio, mactio, marcio, macerio; of uncertain origin.]
1. One whose occupation is to build with stone or brick; also, one who prepares stone for building purposes.
2. A member of the fraternity of Freemasons. See Freemason.
Mason bee (Zool.), any one of numerous species of solitary bees of the genus Osmia. They construct curious nests of hardened mud and sand.
Mason moth (Zool.), any moth whose larva constructs an earthen cocoon under the soil.
Mason shell (Zool.), a marine univalve shell of the genus Phorus; -- so called because it cements other shells and pebbles upon its own shell; a carrier shell.
Mason wasp (Zool.), any wasp that constructs its nest, or brood cells, of hardened mud. The female fills the cells with insects or spiders, paralyzed by a sting, and thus provides food for its larvae');
INSERT INTO docs VALUES (243, 'Maul', 'Maul , v. t. [imp. & p. p. Mauled; p. pr. & vb. n. Mauling.] 1. To beat and bruise with a heavy stick or cudgel; to wound in a coarse manner.
Meek modern faith to murder, hack, and maul. --Pope.
2. To injure greatly; to do much harm to.
It mauls not only the person misrepreseted, but him also to whom he is misrepresented. --South.');
INSERT INTO docs VALUES (244, 'Medical', 'Medical , a. [LL. medicalis, L. medicus belonging to healing, fr. mederi to heal; cf. Zend madha medical science, wisdom, Gr. ? to learn, E. mind: cf. F. medical.]
1. Of, pertaining to, or having to do with, the art of healing disease, or the science of medicine; as, the medical profession; medical services; a medical dictionary; medical jurisprudence.
2. Containing medicine; used in medicine; medicinal; as, the medical properties of a plant.');
INSERT INTO docs VALUES (245, 'Meloe', 'Meloe , [ NL., fr. Gr. ? to probe a wound.] (Zool.) A genus of beetles without wings, but having short oval elytra; the oil beetles. These beetles are sometimes used instead of cantharides for raising blisters. See Oil beetle, under Oil.');
INSERT INTO docs VALUES (246, 'Mensurable', 'Mensurable , a. [L. mensurabilis, fr. mensurare to measure, fr. mensura measure: cf. F. mensurable. See Measurable, Measure.] Capable of being measured; measurable.');
INSERT INTO docs VALUES (247, 'Mesoseme', 'Mesoseme , a. [Meso- + Gr. ? sign, mark; cf. F. mesoseme.] (Anat.) Having a medium orbital index; having orbits neither broad nor narrow; between megaseme and microseme.');
INSERT INTO docs VALUES (248, 'Metapeptone', 'Metapeptone , n. [Pref. meta- + peptone.] (Physiol. Chem.) An intermediate product formed in the gastric digestion of albuminous matter.');
INSERT INTO docs VALUES (249, 'Metoche', 'Metoche , n. [NL., fr. Gr. ? a sharing, fr. ? to share in; ? with + ? to have.] (Arch.) (a) The space between two dentils. (b) The space between two triglyphs.');
INSERT INTO docs VALUES (250, 'Microdont', 'Microdont , a. [Micr- + Gr. ''odoys, ''odontos, a tooth.] (Anat.) Having small teeth.');
INSERT INTO docs VALUES (251, 'Mirror', 'Mirror , n. [OE. mirour, F. miroir, OF. also mireor, fr. (assumed) LL. miratorium, fr. mirare to look at, L. mirari to wonder. See Marvel, and cf. Miracle, Mirador.]
1. A looking-glass or a speculum; any glass or polished substance that forms images by the reflection of rays of light.
And in her hand she held a mirror bright, Wherein her face she often viewed fair. --Spenser.
2. That which gives a true representation, or in which a true image may be seen; hence, a pattern; an exemplar.
She is mirour of all courtesy. --Chaucer.
O goddess, heavenly bright, Mirror of grace and majesty divine. --Spenser.
3. (Zool.) See Speculum.
Mirror carp (Zool.), a domesticated variety of the carp, having only three or fur rows of very large scales side.
Mirror plate. (a) A flat glass mirror without a frame. (b) Flat glass used for making mirrors.
Mirror writing, a manner or form of backward writing, making manuscript resembling in slant and order of letters the reflection of ordinary writing in a mirror. The substitution of this manner of writing for the common manner is a symptom of some kinds of nervous disease.');
INSERT INTO docs VALUES (252, 'Miskindle', 'Miskindle , v. t. To kindle amiss; to inflame to a bad purpose; to excite wrongly.');
INSERT INTO docs VALUES (253, 'Missionary', 'Missionary , n.; pl. Missionaries. [Cf. F. missionnaire. See Mission, n.] One who is sent on a mission; especially, one sent to propagate religion. --Swift.
Missionary apostolic, a Roman Catholic missionary sent by commission from the pope.');
INSERT INTO docs VALUES (254, 'Molder', 'Molder , Moulder , v. t. To turn to dust; to cause to crumble; to cause to waste away.
[Time''s] gradual touch Has moldered into beauty many a tower. --Mason. Moldery');
INSERT INTO docs VALUES (255, 'Monas', 'Monas , n. [NL. See Monad.] (Zool.) A genus of minute flagellate Infusoria of which there are many species, both free and attached. See Illust. under Monad.');
INSERT INTO docs VALUES (256, 'Monodrama', 'Monodrama , Monodrame , n. [Mono- + Gr. ? drama.] A drama acted, or intended to be acted, by a single person.');
INSERT INTO docs VALUES (257, 'Moorpan', 'Moorpan , n. [Cf. Hard pan, under Hard.] A clayey layer or pan underlying some moors, etc.');
INSERT INTO docs VALUES (258, 'Morne', 'Morne (morne), a. Of or pertaining to the morn; morning. [Obs.] "White as morne milk." --Chaucer.');
INSERT INTO docs VALUES (259, 'Mun', 'Mun , n. [See Mouth.] The mouth. [Obs.]
One a penny, two a penny, hot cross buns, Butter them and sugar them and put them in your muns. --Old Rhyme. --Halliwell.');
INSERT INTO docs VALUES (260, 'Mutilate', 'Mutilate , v. t. [imp. & p. p. Mutilated; p. pr. & vb. n. Mutilating.] 1. To cut off or remove a limb or essential part of; to maim; to cripple; to disfigure; to hack; as, to mutilate the body, a statue, etc.
2. To destroy or remove a material part of, so as to render imperfect; as, to mutilate the orations of Cicero.
Among the mutilated poets of antiquity, there is none whose fragments are so beautiful as those of Sappho. --Addison.
Mutilated gear, Mutilated wheel (Mach.), a gear wheel from a portion of whose periphery the cogs are omitted. It is used for giving intermittent movements.');
INSERT INTO docs VALUES (261, 'Myriacanthous', 'Myriacanthous , a. [Gr. ? numberless + ''akanqa a spine.] (Zool.) Having numerous spines, as certain fishes.');
INSERT INTO docs VALUES (262, 'Nares', 'Nares , n. pl. [L., pl. of naris nostril.] (Anat.) The nostrils or nasal openings, -- the anterior nares being the external or proper nostrils, and the posterior nares, the openings of the nasal cavities into the mouth or pharynx. Nargile');
INSERT INTO docs VALUES (263, 'Naught', 'Naught , adv. In no degree; not at all. --Chaucer.
To wealth or sovereign power he naught applied. --Fairfax.');
INSERT INTO docs VALUES (264, 'Neck', 'Neck (nek), n. [OE. necke, AS. hnecca; akin to D. nek the nape of the neck, G. nacken, OHG. nacch, hnacch, Icel. hnakki, Sw. nacke, Dan. nakke.] 1. The part of an animal which connects the head and the trunk, and which, in man and many other animals, is more slender than the trunk.
2. Any part of an inanimate object corresponding to or resembling the neck of an animal; as: (a) The long slender part of a vessel, as a retort, or of a fruit, as a gourd. (b) A long narrow tract of land projecting from the main body, or a narrow tract connecting two larger tracts. (c) (Mus.) That part of a violin, guitar, or similar instrument, which extends from the head to the body, and on which is the finger board or fret board.
3. (Mech.) A reduction in size near the end of an object, formed by a groove around it; as, a neck forming the journal of a shaft.
4. (Bot.) the point where the base of the stem of a plant arises from the root.
Neck and crop, completely; wholly; altogether; roughly and at once. [Colloq.]
Neck and neck (Racing), so nearly equal that one cannot be said to be before the other; very close; even; side by side.
Neck of a capital. (Arch.) See Gorgerin.
Neck of a cascabel (Gun.), the part joining the knob to the base of the breech.
Neck of a gun, the small part of the piece between the chase and the swell of the muzzle.
Neck of a tooth (Anat.), the constriction between the root and the crown.
Neck or nothing (Fig.), at all risks.
Neck verse. (a) The verse formerly read to entitle a party to the benefit of clergy, said to be the first verse of the fifty-first Psalm, "Miserere mei," etc. --Sir W. Scott. (b) Hence, a verse or saying, the utterance of which decides one''s fate; a shibboleth.
These words, "bread and cheese," were their neck verse or shibboleth to distinguish them; all pronouncing "broad and cause," being presently put to death. --Fuller.
Neck yoke. (a) A bar by which the end of the tongue of a wagon or carriage is suspended from the collars of the harnesses. (b) A device with projecting arms for carrying things (as buckets of water or sap) suspended from one''s shoulders.
On the neck of, immediately after; following closely; on the heel of. "Committing one sin on the neck of another." --W. Perkins.
Stiff neck, obstinacy in evil or wrong; inflexible obstinacy; contumacy. "I know thy rebellion, and thy stiff neck." --Deut. xxxi. 27.
To break the neck of, to destroy the main force of; to break the back of. "What they presume to borrow from her sage and virtuous rules . . . breaks the neck of their own cause." --Milton.
To harden the neck, to grow obstinate; to be more and more perverse and rebellious. --Neh. ix. 17.
To tread on the neck of, to oppress; to tyrannize over.');
INSERT INTO docs VALUES (265, 'Neoterize', 'Neoterize , v. i. [imp. & p. p. Neoterized; p. pr. & vb. n. Neoterized.] [Gr. ? to innovate.] To innovate; to coin or introduce new words.
Freely as we of the nineteenth century neoterize. --fized. Hall.');
INSERT INTO docs VALUES (266, 'Nummulites', 'Nummulites , n. [NL. See Nummulite.] (Paleon.) A genus of extinct Tertiary Foraminifera, having a thin, flat, round shell, containing a large number of small chambers arranged spirally.');
INSERT INTO docs VALUES (267, 'Octameter', 'Octameter , n. [Cf.L. octameter in eight feet. See Octa-, and meter.] (Pros.) A verse containing eight feet; as,
Deep[bprime] in|to[bprime] the | dark[bprime]ness | peer[bprime]ing, | long[bprime] I | stood[bprime] there | wond''[bprime]ring, | fear[bprime]ing. --Poe.');
INSERT INTO docs VALUES (268, 'Oftentide', 'Oftentide , adv. [Often + tide time.] Frequently; often. [Obs.] --Robert of Brunne.');
INSERT INTO docs VALUES (269, 'Oligist', 'Oligist , Oligistic , a. [Gr. ?, superl. of ''oligos few, little: cf. F. oligiste.] (Min.) Of or pertaining to hematite.');
INSERT INTO docs VALUES (270, 'Onappo', 'Onappo , n. (Zool.) A nocturnal South American monkey (Callithrix discolor), noted for its agility; -- called also ventriloquist monkey.');
INSERT INTO docs VALUES (271, 'Optimity', 'Optimity , n. [L. optimitas, fr. optimus the best.] The state of being best. R --Bailey.');
INSERT INTO docs VALUES (272, 'Orthopinacoid', 'Orthopinacoid , n. [Ortho- + pinacoid.] (Crystallog.) A name given to the two planes in the monoclinic system which are parallel to the vertical and orthodiagonal axes. Orthopnoea');
INSERT INTO docs VALUES (273, 'Ouakari', 'Ouakari , n. [From the native name.] (Zool.) Any South American monkey of the genus Brachyurus, especially Brachyurus ouakari.');
INSERT INTO docs VALUES (274, 'Overanxious', 'Overanxious , a. Anxious in an excessive or needless degree. -- Overanxiously, adv.');
INSERT INTO docs VALUES (275, 'Panidiomorphic', 'Panidiomorphic , a. [Pan- + idiomorphic.] (Geol.) Having a completely idiomorphic structure; -- said of certain rocks.');
INSERT INTO docs VALUES (276, 'Paragenic', 'Paragenic (parajenik), a. [Pref. para- the root of genos birth.] (Biol.) Originating in the character of the germ, or at the first commencement of an individual; -- said of peculiarities of structure, character, etc.');
INSERT INTO docs VALUES (277, 'Parasita', 'Parasita (parasita), n. pl. NL (Zool.) (a) An artificial group formerly made for parasitic insects, as lice, ticks, mites, etc. (b) A division of copepod Crustacea, having a sucking mouth, as the lerneans. They are mostly parasites on fishes. Called also Siphonostomata.');
INSERT INTO docs VALUES (278, 'Parisology', 'Parisology , n. [Gr. ? almost equal, evenly balanced + -logy.] The use of equivocal or ambiguous words. R');
INSERT INTO docs VALUES (279, 'partake', 'partake (partak"), v. t. 1. To partake of; to have a part or share in; to share.
Let every one partake the general joy. --Dryden.
2. To admit to a share; to cause to participate; to give a part to. [Obs.] --Spencer.
3. To distribute; to communicate. [Obs.] --Shak.');
INSERT INTO docs VALUES (280, 'Passade', 'Passade , Passado , n. [F. passade; cf. Sp. pasada. See Pass, v. i.] 1. (Fencing) A pass or thrust. --Shak.
2. (Man.) A turn or course of a horse backward or forward on the same spot of ground.');
INSERT INTO docs VALUES (281, 'Paucispiral', 'Paucispiral , a. [L. paucus few + E. spiral.] (Zool.) Having few spirals, or whorls; as, a paucispiral operculum or shell.');
INSERT INTO docs VALUES (282, 'Peacock', 'Peacock (pekok`), n. [OE. pecok. Pea- in this word is from AS. pea, pawa, peacock, fr. L. pavo, prob. of Oriental origin; cf. Gr. taws, taws, Per. taus, tawus, Ar. tawus. See Cock the bird.] 1. (Zool.) The male of any pheasant of the genus Pavo, of which at least two species are known, native of Southern Asia and the East Indies.
Note: The upper tail coverts, which are long and capable of erection, are each marked with a black spot bordered by concentric bands of brilliant blue, green, and golden colors. The common domesticated species is Pavo cristatus. The Javan peacock (Pavo muticus) is more brilliantly colored than the common species.
2. In common usage, the species in general or collectively; a peafowl.
Peacock butterfly (Zool.), a handsome European butterfly (Hamadryas Io) having ocelli like those of peacock.
Peacock fish (Zool.), the European blue-striped wrasse (Labrus variegatus); -- so called on account of its brilliant colors. Called also cook wrasse and cook.
Peacock pheasant (Zool.), any one of several species of handsome Asiatic pheasants of the genus Polyplectron. They resemble the peacock in color.');
INSERT INTO docs VALUES (283, 'Pegm', 'Pegm (pem), n. [L. pegma a movable stage, Gr. phgma, orig., a framework.] A sort of moving machine employed in the old pageants. [Obs.] --B. Jonson.');
INSERT INTO docs VALUES (284, 'Pendice', 'Pendice , n. [Cf. Pentice.] A sloping roof; a lean-to; a penthouse. [Obs.] --Fairfax.');
INSERT INTO docs VALUES (285, 'Pentaglot', 'Pentaglot (pentaglot), n. [Penta- + -glot, as in polyglot.] A work in five different tongues.');
INSERT INTO docs VALUES (286, 'Perameles', 'Perameles , n. [NL., fr. Gr. ? a pouch + L. meles a badger.] (Zool.) Any marsupial of the genus Perameles, which includes numerous species found in Australia. They somewhat resemble rabbits in size and form. See Illust. under Bandicoot.');
INSERT INTO docs VALUES (287, 'Perform', 'Perform , v. i. To do, execute, or accomplish something; to acquit one''s self in any business; esp., to represent sometimes by action; to act a part; to play on a musical instrument; as, the players perform poorly; the musician performs on the organ.');
INSERT INTO docs VALUES (288, 'Peripneumonic', 'Peripneumonic , a. [L. peripneumonicus, Gr. ?: cf. F. peripneumonique.] (Med.) Of or pertaining to peripneumonia.');
INSERT INTO docs VALUES (289, 'Pernyi moth', 'Pernyi moth (Zool.) A silk-producing moth (Attacus Pernyi) which feeds upon the oak. It has been introduced into Europe and America from China.');
INSERT INTO docs VALUES (290, 'Perspire', 'Perspire , v. t. To emit or evacuate through the pores of the skin; to sweat; to excrete through pores.
Firs . . . perspire a fine balsam of turpentine. --Smollett.');
INSERT INTO docs VALUES (291, 'Phaeton', 'Phaeton (faeton), n. [F. phaeton a kind of carriage, fr. Phaethon Phaethon, the son of Helios. See Phaethon.] 1. A four-wheeled carriage (with or without a top), open, or having no side pieces, in front of the seat. It is drawn by one or two horses.
2. See Phaethon.
3. (Zool.) A handsome American butterfly (Euphydryas Phaeton syn. Melitaea Phaeton). The upper side of the wings is black, with orange-red spots and marginal crescents, and several rows of cream-colored spots; -- called also Baltimore.');
INSERT INTO docs VALUES (292, 'Phenanthrene', 'Phenanthrene , n. [Phenyl + antracene.] (Chem.) A complex hydrocarbon, C14H10, found in coal tar, and obtained as a white crystalline substance with a bluish fluorescence.');
INSERT INTO docs VALUES (293, 'Phlogogenous', 'Phlogogenous , a. [Gr. flox, flogos fire + -genous.] (Med.) Causing inflammation.');
INSERT INTO docs VALUES (294, 'Piebald', 'Piebald , a. [Pie the party-colored bird + bald.] 1. Having spots and patches of black and white, or other colors; mottled; pied. "A piebald steed of Thracian strain." --Dryden.
2. Fig.: Mixed. "Piebald languages." --Hudibras.');
INSERT INTO docs VALUES (295, 'Piligerous', 'Piligerous , a. [L. pilus hair + -gerous: cf. F. piligere.] Bearing hair; covered with hair or down; piliferous.');
INSERT INTO docs VALUES (296, 'Piquet', 'Piquet , n. [F., prob. fr. pique. See Pique, Pike, and Picket.] A game at cards played between two persons, with thirty-two cards, all the deuces, threes, fours, fives, and sixes, being set aside. [Written also picket and picquet.]');
INSERT INTO docs VALUES (297, 'Plane', 'Plane , a. [L. planus: cf. F. plan. See Plan, a.] Without elevations or depressions; even; level; flat; lying in, or constituting, a plane; as, a plane surface.
Note: In science, this word (instead of plain) is almost exclusively used to designate a flat or level surface.
Plane angle, the angle included between two straight lines in a plane.
Plane chart, Plane curve. See under Chart and Curve.
Plane figure, a figure all points of which lie in the same plane. If bounded by straight lines it is a rectilinear plane figure, if by curved lines it is a curvilinear plane figure.
Plane geometry, that part of geometry which treats of the relations and properties of plane figures.
Plane problem, a problem which can be solved geometrically by the aid of the right line and circle only.
Plane sailing (Naut.), the method of computing a ship''s place and course on the supposition that the earth''s surface is a plane.
Plane scale (Naut.), a scale for the use of navigators, on which are graduated chords, sines, tangents, secants, rhumbs, geographical miles, etc.
Plane surveying, surveying in which the curvature of the earth is disregarded; ordinary field and topographical surveying of tracts of moderate extent.
Plane table, an instrument used for plotting the lines of a survey on paper in the field.
Plane trigonometry, the branch of trigonometry in which its principles are applied to plane triangles.');
INSERT INTO docs VALUES (298, 'Plonge', 'Plonge , v. t. [See Plunge.] To cleanse, as open drains which are entered by the tide, by stirring up the sediment when the tide ebbs.');
INSERT INTO docs VALUES (299, 'Poecilitic', 'Poecilitic , a. [Gr. poikilos many-colored, variegated.] (Geol.) (a) Mottled with various colors; variegated; spotted; -- said of certain rocks. (b) Specifically: Of or pertaining to, or characterizing, Triassic and Permian sandstones of red and other colors. [Also written poikilitic.]');
INSERT INTO docs VALUES (300, 'Poley', 'Poley , a. Without horns; polled. [Prov. Eng.] "That poley heifer." --H. Kingsley.');
INSERT INTO docs VALUES (301, 'Polycracy', 'Polycracy , n. [Poly- + -cracy, as in democracy.] Government by many rulers; polyarchy.');
INSERT INTO docs VALUES (302, 'Polypragmatic', 'Polypragmatic , Polypragmatical , a. [Poly- + pragmatic, -ical.] Overbusy; officious. R --Heywood.');
INSERT INTO docs VALUES (303, 'Possess', 'Possess (?; 277), v. t. [imp. & p. p. Possessed; p. pr. & vb. n. Possessing.] [L. possessus, p. p. of possidere to have, possess, from an inseparable prep. (cf. Position) + sedere to sit. See Sit.] 1. To occupy in person; to hold or actually have in one''s own keeping; to have and to hold.
Houses and fields and vineyards shall be possessed again in this land. --Jer. xxxii. 15.
Yet beauty, though injurious, hath strange power, After offense returning, to regain Love once possessed. --Milton.
2. To have the legal title to; to have a just right to; to be master of; to own; to have; as, to possess property, an estate, a book.
I am yours, and all that I possess. --Shak.
3. To obtain occupation or possession of; to accomplish; to gain; to seize.
How . . . to possess the purpose they desired. --Spenser.
4. To enter into and influence; to control the will of; to fill; to affect; -- said especially of evil spirits, passions, etc. "Weakness possesseth me." --Shak.
Those which were possessed with devils. --Matt. iv. 24.
For ten inspired, ten thousand are possessed. --Roscommon.
5. To put in possession; to make the owner or holder of property, power, knowledge, etc.; to acquaint; to inform; -- followed by of or with before the thing possessed, and now commonly used reflexively.
I have possessed your grace of what I purpose. --Shak.
Record a gift . . . of all he dies possessed Unto his son. --Shak.
We possessed our selves of the kingdom of Naples. --Addison.
To possess our minds with an habitual good intention. --Addison.
Syn: To have; hold; occupy; control; own.
Usage: Possess, Have. Have is the more general word. To possess denotes to have as a property. It usually implies more permanence or definiteness of control or ownership than is involved in having. A man does not possess his wife and children: they are (so to speak) part of himself. For the same reason, we have the faculties of reason, understanding, will, sound judgment, etc.: they are exercises of the mind, not possessions.');
INSERT INTO docs VALUES (304, 'Poundage', 'Poundage , n. 1. A sum deducted from a pound, or a certain sum paid for each pound; a commission.
2. A subsidy of twelve pence in the pound, formerly granted to the crown on all goods exported or imported, and if by aliens, more. [Eng.] --Blackstone.
3. (Law) The sum allowed to a sheriff or other officer upon the amount realized by an execution; -- estimated in England, and formerly in the United States, at so much of the pound. --Burrill. Bouvier.');
INSERT INTO docs VALUES (305, 'Praise', 'Praise , n. [OE. preis, OF. preis price, worth, value, estimation. See Praise, v., Price.] 1. Commendation for worth; approval expressed; honor rendered because of excellence or worth; laudation; approbation.
There are men who always confound the praise of goodness with the practice. --Rambler.
Note: Praise may be expressed by an individual, and thus differs from fame, renown, and celebrity, which are always the expression of the approbation of numbers, or public commendation.
2. Especially, the joyful tribute of gratitude or homage rendered to the Divine Being; the act of glorifying or extolling the Creator; worship, particularly worship by song, distinction from prayer and other acts of worship; as, a service of praise.
3. The object, ground, or reason of praise.
He is thy praise, and he is thy God. --Deut. x.??.
Syn: Encomium; honor; eulogy; panegyric; plaudit; applause; acclaim; eclat; commendation; laudation.');
INSERT INTO docs VALUES (306, 'Priapean', 'Priapean , n. [Cf. L. Priapeius pertaining to Priapus.] (Lat. Pros.) A species of hexameter verse so constructed as to be divisible into two portions of three feet each, having generally a trochee in the first and the fourth foot, and an amphimacer in the third; -- applied also to a regular hexameter verse when so constructed as to be divisible into two portions of three feet each. --Andrews.');
INSERT INTO docs VALUES (307, 'Proboscidian', 'Proboscidian , a. (Zool.) Pertaining to the Proboscidea. -- n. One of the Proboscidea.');
INSERT INTO docs VALUES (308, 'Prolegate', 'Prolegate (?; 48), n. [L. prolegatus; pro for + legatus legate.] (Rom. Hist.) The deputy or substitute for a legate.');
INSERT INTO docs VALUES (309, 'Proofless', 'Proofless , a. Wanting sufficient evidence to induce belief; not proved. --Boyle. -- Prooflessly, adv.');
INSERT INTO docs VALUES (310, 'Protend', 'Protend , v. t. [imp. & p. p. Protended; p. pr. & vb. n. Protending.] [L. protendere, protensum; pro before, forth + tendere to stretch.] To hold out; to stretch forth. [Obs.]
With his protended lance he makes defence. --Dryden.');
INSERT INTO docs VALUES (311, 'Pseudobacteria', 'Pseudobacteria , n. pl. [Pseudo- + bacteria.] (Biol.) Microscopic organic particles, molecular granules, powdered inorganic substances, etc., which in form, size, and grouping resemble bacteria.
Note: The globules which divide and develop in form of chains are organized beings; when this does not occur, we are dealing with pseudobacteria. --Sternberg.');
INSERT INTO docs VALUES (312, 'Ptilopaedic', 'Ptilopaedic , a. (Zool.) Having nearly the whole surface of the skin covered with down; dasypaedic; -- said of the young of certain birds.');
INSERT INTO docs VALUES (313, 'Pulchritude', 'Pulchritude , n. [L. pulchritudo, fr. pulcher beautiful.] 1. That quality of appearance which pleases the eye; beauty; comeliness; grace; loveliness.
Piercing our heartes with thy pulchritude. --Court of Love.
2. Attractive moral excellence; moral beauty.
By the pulchritude of their souls make up what is wanting in the beauty of their bodies. --Ray.');
INSERT INTO docs VALUES (314, 'Puncto', 'Puncto , n. [See Punto.] 1. A nice point of form or ceremony. --Bacon.
2. A term applied to the point in fencing. --Farrow.');
INSERT INTO docs VALUES (315, 'Puritanic', 'Puritanic , Puritanical , a. 1. Of or pertaining to the Puritans, or to their doctrines and practice.
2. Precise in observance of legal or religious requirements; strict; overscrupulous; rigid; -- often used by way of reproach or contempt.
Paritanical circles, from which plays and novels were strictly excluded. --Macaulay.
He had all the puritanic traits, both good and evil. --Hawthorne.');
INSERT INTO docs VALUES (316, 'Putridity', 'Putridity , n. [Cf. F. putridite.] The quality of being putrid; putrefaction; rottenness.');
INSERT INTO docs VALUES (317, 'Pyrogenic', 'Pyrogenic , a. [Pyro- + -gen + -ic.] (Physiol.) Producing heat; -- said of substances, as septic poisons, which elevate the temperature of the body and cause fever.');
INSERT INTO docs VALUES (318, 'Quarl', 'Quarl , n. [Cf. G. qualle.] (Zool.) A medusa, or jellyfish. R
The jellied quarl that flings At once a thousand streaming stings. --J. R. Drake.');
INSERT INTO docs VALUES (319, 'Quilt', 'Quilt , n. [OE. quilte, OF. cuilte, L. culcita ? bed, cushion, mattress. Cf. 2d Counterpoint, Cushion.] Anything that is quilted; esp., a quilted bed cover, or a skirt worn by women; any cover or garment made by putting wool, cotton, etc., between two cloths and stitching them together; also, any outer bed cover.
The beds were covered with magnificent quilts. --Arbuthnot.');
INSERT INTO docs VALUES (320, 'Quiz', 'Quiz (kwiz), n. [It is said that Daly, the manager of a Dublin playhouse, laid a wager that a new word of no meaning should be the common talk and puzzle of the city in twenty-four hours. In consequence of this the letters q u i z were chalked by him on all the walls of Dublin, with an effect that won the wager. Perhaps, however, originally a variant of whiz, and formerly the name of a popular game.] 1. A riddle or obscure question; an enigma; a ridiculous hoax.
2. One who quizzes others; as, he is a great quiz.
3. An odd or absurd fellow. --Smart. Thackeray.
4. An exercise, or a course of exercises, conducted as a coaching or as an examination. [Cant, U.S.]');
INSERT INTO docs VALUES (321, 'Rack-rent', 'Rack-rent (rakrent`), n. A rent of the full annual value of the tenement, or near it; an excessive or unreasonably high rent. --Blackstone.');
INSERT INTO docs VALUES (322, 'Ragout', 'Ragout (ragoo"), n. [F. ragout, fr. ragouter to restore one''s appetite, fr. L. pref. re- re- + ad to + gustare to taste, gustus taste. See Gust relish.] A dish made of pieces of meat, stewed, and highly seasoned; as, a ragout of mutton.');
INSERT INTO docs VALUES (323, 'Rampart', 'Rampart , v. t. [imp. & p. p. Ramparted; p. pr. & vb. n. Ramparting.] To surround or protect with, or as with, a rampart or ramparts.
Those grassy hills, those glittering dells, Proudly ramparted with rocks. --Coleridge.
Rampart gun (Fort.), a cannon or large gun for use on a rampart and not as a fieldpiece.');
INSERT INTO docs VALUES (324, 'Rapscallion', 'Rapscallion (rapskalyun), n. [See Rascallion.] A rascal; a good-for-nothing fellow. [Colloq.] --Howitt.');
INSERT INTO docs VALUES (325, 'Reafforestation', 'Reafforestation (-estashun), n. The act or process of converting again into a forest.');
INSERT INTO docs VALUES (326, 'Reboant', 'Reboant (reboant), a. [L. reboans, p. pr. of reboare; pref. re- re- + boare to cry aloud.] Rebellowing; resounding loudly. R --Mrs. Browning.');
INSERT INTO docs VALUES (327, 'Recite', 'Recite , v. i. To repeat, pronounce, or rehearse, as before an audience, something prepared or committed to memory; to rehearse a lesson learned.');
INSERT INTO docs VALUES (328, 'Recordation', 'Recordation (r?k`?rd?"sh?n), n. [L. recordatio: cf. F. recordation. See Record, v. t.] Remembrance; recollection; also, a record. [Obs.] --Shak.');
INSERT INTO docs VALUES (329, 'Redbreast', 'Redbreast (-br?st`), n. 1. (Zool.) (a) The European robin. (b) The American robin. See Robin. (c) The knot, or red-breasted snipe; -- called also robin breast, and robin snipe. See Knot.
2. (Zool.) The long-eared pondfish. See Pondfish.');
INSERT INTO docs VALUES (330, 'Reduplicate', 'Reduplicate (-k?t), v. t. [Cf. LL. reduplicare.]
1. To redouble; to multiply; to repeat.
2. (Gram.) To repeat the first letter or letters of (a word). See Reduplication, 3.');
INSERT INTO docs VALUES (331, 'Remeasure', 'Remeasure (r?-m?zh"?r; 135), v. t. To measure again; to retrace.
They followed him . . . The way they came, their steps remeasured right. --Fairfax.');
INSERT INTO docs VALUES (332, 'Renegade', 'Renegade (r?n"?-g?d), n. [Sp. renegado, LL. renegatus, fr. renegare to deny; L. pref. re- re- + negare to deny. See Negation, and cf. Runagate.] One faithless to principle or party. Specifically: (a) An apostate from Christianity or from any form of religious faith.
James justly regarded these renegades as the most serviceable tools that he could employ. --Macaulay.
(b) One who deserts from a military or naval post; a deserter. --Arbuthnot. (c) A common vagabond; a worthless or wicked fellow.');
INSERT INTO docs VALUES (333, 'Repentance', 'Repentance (repentans), n. [F. repentance.] The act of repenting, or the state of being penitent; sorrow for what one has done or omitted to do; especially, contrition for sin. --Chaucer.
Godly sorrow worketh repentance to salvation. --2. Cor. vii. 20.
Repentance is a change of mind, or a conversion from sin to God. --Hammond.
Repentance is the relinquishment of any practice from the conviction that it has offended God. Sorrow, fear, and anxiety are properly not parts, but adjuncts, of repentance; yet they are too closely connected with it to be easily separated. --Rambler.
Syn: Contrition; regret; penitence; contriteness; compunction. See Contrition.');
INSERT INTO docs VALUES (334, 'Reproachablr', 'Reproachablr (-?-b''l), a. [Cf. F. reprochable.]
1. Deserving reproach; censurable.
2. Opprobrius; scurrilous. [Obs.] --Sir T. Elyot. -- Reproachableness, n. -- Reproachably, adv.');
INSERT INTO docs VALUES (335, 'Resound', 'Resound (r?*zound"), v. i. [imp. & p. p. Resounded; p. pr. & vb. n. Resounding.] [OE. resounen, OF. resoner, F. resonner, from L. resonare; pref. re- re- + sonare to sound, sonus sound. See Sound to make a noise.] 1. To sound loudly; as, his voice resounded far.
2. To be filled with sound; to ring; as, the woods resound with song.
3. To be echoed; to be sent back, as sound. "Common fame . . . resounds back to them again." --South.
4. To be mentioned much and loudly. --Milton.
5. To echo or reverberate; to be resonant; as, the earth resounded with his praise.');
INSERT INTO docs VALUES (336, 'Resupine', 'Resupine , a. [L. resupinus; pref. re- re- + supinus bent backward, supine.] Lying on the back; supine; hence, careless. --Sir K. Digby.
He spake, and, downward swayed, fell resupine, With his huge neck aslant. --Cowper.');
INSERT INTO docs VALUES (337, 'Retreat', 'Retreat , n. [F. retraite, fr. retraire to withdraw, L. retrahere; pref. re- re- + trahere to draw. See Trace, and cf. Retract, Retrace.] 1. The act of retiring or withdrawing one''s self, especially from what is dangerous or disagreeable.
In a retreat he o?truns any lackey. --Shak.
2. The place to which anyone retires; a place or privacy or safety; a refuge; an asylum.
He built his son a house of pleasure, and spared no cost to make a delicious retreat. --L''Estrange.
That pleasing shade they sought, a soft retreat From sudden April showers, a shelter from the heat. --Dryden.
3. (Mil. & Naval.) (a) The retiring of an army or body of men from the face of an enemy, or from any ground occupied to a greater distance from the enemy, or from an advanced position. (b) The withdrawing of a ship or fleet from an enemy for the purpose of avoiding an engagement or escaping after defeat. (c) A signal given in the army or navy, by the beat of a drum or the sounding of trumpet or bugle, at sunset (when the roll is called), or for retiring from action.
Note: A retreat is properly an orderly march, in which circumstance it differs from a flight.
4. (Eccl.) (a) A special season of solitude and silence to engage in religious exercises. (b) A period of several days of withdrawal from society to a religious house for exclusive occupation in the duties of devotion; as, to appoint or observe a retreat.
Syn: Retirement; departure; withdrawment; seclusion; solitude; privacy; asylum; shelter; refuge.');
INSERT INTO docs VALUES (338, 'Reverse', 'Reverse (revers"), n. [Cf. F. revers. See Reverse, a.] 1. That which appears or is presented when anything, as a lance, a line, a course of conduct, etc., is reverted or turned contrary to its natural direction.
He did so with the reverse of the lance. --Sir W. Scott.
2. That which is directly opposite or contrary to something else; a contrary; an opposite. --Chaucer.
And then mistook reverse of wrong for right. --Pope.
To make everything the reverse of what they have seen, is quite as easy as to destroy. --Burke.
3. The act of reversing; complete change; reversal; hence, total change in circumstances or character; especially, a change from better to worse; misfortune; a check or defeat; as, the enemy met with a reverse.
The strange reverse of fate you see; I pitied you, now you may pity me. --Dryden.
By a reverse of fortune, Stephen becomes rich. --Lamb.
4. The back side; as, the reverse of a drum or trench; the reverse of a medal or coin, that is, the side opposite to the obverse. See Obverse.
5. A thrust in fencing made with a backward turn of the hand; a backhanded stroke. [Obs.] --Shak.
6. (Surg.) A turn or fold made in bandaging, by which the direction of the bandage is changed.');
INSERT INTO docs VALUES (339, 'Ride', 'Ride , n. 1. The act of riding; an excursion on horseback or in a vehicle.
2. A saddle horse. [Prov. Eng.] --Wright.
3. A road or avenue cut in a wood, or through grounds, to be used as a place for riding; a riding.');
INSERT INTO docs VALUES (340, 'Roebuck', 'Roebuck , n. [1st roe + buck.] (Zool.) A small European and Asiatic deer (Capreolus capraea) having erect, cylindrical, branched antlers, forked at the summit. This, the smallest European deer, is very nimble and graceful. It always prefers a mountainous country, or high grounds.');
INSERT INTO docs VALUES (341, 'Room', 'Room , a. [AS. rum.] Spacious; roomy. [Obs.]
No roomer harbour in the place. --Chaucer.');
INSERT INTO docs VALUES (342, 'Rot', 'Rot , v. i. [imp. & p. p. Rotted; p. pr. & vb. n. Rotting.] [OE. rotien, AS. rotian; akin to D. rotten, Prov. G. rotten, OHG. rozz?n, G. rosten to steep flax, Icel. rotna to rot, Sw. ruttna, Dan. raadne, Icel. rottin rotten. 117. Cf. Ret, Rotten.] 1. To undergo a process common to organic substances by which they lose the cohesion of their parts and pass through certain chemical changes, giving off usually in some stages of the process more or less offensive odors; to become decomposed by a natural process; to putrefy; to decay.
Fixed like a plant on his peculiar spot, To draw nutrition, propagate, and rot. --Pope.
2. Figuratively: To perish slowly; to decay; to die; to become corrupt.
Four of the sufferers were left to rot in irons. --Macaulay.
Rot, poor bachelor, in your club. --Thackeray.
Syn: To putrefy; corrupt; decay; spoil.');
INSERT INTO docs VALUES (343, 'Rousant', 'Rousant , a. (her.) Rising; -- applied to a bird in the attitude of rising; also, sometmes, to a bird in profile with wings addorsed.');
INSERT INTO docs VALUES (344, 'Rummage', 'Rummage (?; 48), n. [For roomage, fr. room; hence originally, a making room, a packing away closely. See Room.] 1. (Naut.) A place or room for the stowage of cargo in a ship; also, the act of stowing cargo; the pulling and moving about of packages incident to close stowage; -- formerly written romage. [Obs.]
2. A searching carefully by looking into every corner, and by turning things over.
He has made such a general rummage and reform in the office of matrimony. --Walpole.
Rummage sale, a clearance sale of unclaimed goods in a public store, or of odds and ends which have accumulated in a shop. --Simmonds.');
INSERT INTO docs VALUES (345, 'Sacker', 'Sacker , n. One who sacks; one who takes part in the storm and pillage of a town.');
INSERT INTO docs VALUES (346, 'Sampler', 'Sampler , n. [See Exampler, Exemplar.] 1. One who makes up samples for inspection; one who examines samples, or by samples; as, a wool sampler.
2. A pattern; a specimen; especially, a collection of needlework patterns, as letters, borders, etc., to be used as samples, or to display the skill of the worker.
Susie dear, bring your sampler and Mrs. Schumann will show you how to make that W you bothered over. --E. E. Hale. Samshoo');
INSERT INTO docs VALUES (347, 'Sarong', 'Sarong , n. [Malay sarung.] A sort of petticoat worn by both sexes in Java and the Malay Archipelago. --Balfour (Cyc. of India)');
INSERT INTO docs VALUES (348, 'Scalaria', 'Scalaria , n. [L., flight of steps.] (Zool.) Any one of numerous species of marine gastropods of the genus Scalaria, or family Scalaridae, having elongated spiral turreted shells, with rounded whorls, usually crossed by ribs or varices. The color is generally white or pale. Called also ladder shell, and wentletrap. See Ptenoglossa, and Wentletrap.');
INSERT INTO docs VALUES (349, 'Scarf', 'Scarf , n.; pl. Scarfs, rarely Scarves (skarvz). [Cf. OF. escharpe a pilgrim''s scrip, or wallet (hanging about the neck), F. echarpe sash, scarf; probably from OHG. scharpe pocket; also (from the French) Dan. skiaerf; Sw. skarp, Prov. G. scharfe, LG. scherf, G. scharpe; and also AS. scearf a fragment; possibly akin to E. scrip a wallet. Cf. Scarp a scarf.] An article of dress of a light and decorative character, worn loosely over the shoulders or about the neck or the waist; a light shawl or handkerchief for the neck; also, a cravat; a neckcloth.
Put on your hood and scarf. --Swift.
With care about the banners, scarves, and staves. --R. Browning.');
INSERT INTO docs VALUES (350, 'Scotch', 'Scotch , n. 1. The dialect or dialects of English spoken by the people of Scotland.
2. Collectively, the people of Scotland.');
INSERT INTO docs VALUES (351, 'Scribble', 'Scribble , v. t. [imp. & p. p. Scribbled (-b''ld); p. pr. & vb. n. Scribbling (-bling).] [From Scribe.] 1. To write hastily or carelessly, without regard to correctness or elegance; as, to scribble a letter.
2. To fill or cover with careless or worthless writing.');
INSERT INTO docs VALUES (352, 'Scummer', 'Scummer , n. [Cf. OF. escumoire, F. ecumoire. See Scum, and cf. Skimmer.] An instrument for taking off scum; a skimmer.');
INSERT INTO docs VALUES (353, 'Seel', 'Seel (sel), v. t. [imp. & p. p. Seeled; p. pr. & vb. n. Seeling.] [F. siller, ciller, fr. cil an eyelash, L. cilium.] 1. (Falconry) To close the eyes of (a hawk or other bird) by drawing through the lids threads which were fastened over the head. --Bacon.
Fools climb to fall: fond hopes, like seeled doves for want of better light, mount till they end their flight with falling. --J. Reading.
2. Hence, to shut or close, as the eyes; to blind.
Come, seeling night, Scarf up the tender eye of pitiful day. --Shak.
Cold death, with a violent fate, his sable eyes did seel. --Chapman.');
INSERT INTO docs VALUES (354, 'Selenology', 'Selenology , n. [Gr. selhnh the moonn + -logy.] That branch of astronomy which treats of the moon. -- Selenological, a.');
INSERT INTO docs VALUES (355, 'Self-luminous', 'Self-luminous , a. Possessing in itself the property of emitting light. --Sir D. Brewster.');
INSERT INTO docs VALUES (356, 'Semicentennial', 'Semicentennial , a. Of or pertaining to half of a century, or a period of fifty years; as, a semicentennial commemoration.');
INSERT INTO docs VALUES (357, 'Semivocal', 'Semivocal , a. (Phon.) Of or pertaining to a semivowel; half cocal; imperfectly sounding.');
INSERT INTO docs VALUES (358, 'Servility', 'Servility , n. [Cf. F. servilite.] The quality or state of being servile; servileness.
To be a queen in bondage is more vile Than is a slave in base servility. --Shak.');
INSERT INTO docs VALUES (359, 'Sewer', 'Sewer , n. [Cf. OE. assewer, and asseour, OF. asseour, F. asseoir to seat, to set, L. assidere to sit by; ad + sedere to sit (cf. Sit); or cf. OE. sew pottage, sauce, boiled meat, AS. seaw juice, Skr. su to press out.] Formerly, an upper servant, or household officer, who set on and removed the dishes at a feast, and who also brought water for the hands of the guests.
Then the sewer Poured water from a great and golden ewer, That from their hands to a silver caldron ran. --Chapman.');
INSERT INTO docs VALUES (360, 'Shaky', 'Shaky , a. [Compar. Shakier; superl. Shakiest.] 1. Shaking or trembling; as, a shaky spot in a marsh; a shaky hand. --Thackeray.
2. Full of shakes or cracks; cracked; as, shaky timber. --Gwilt.
3. Easily shaken; tottering; unsound; as, a shaky constitution; shaky business credit. [Colloq.]');
INSERT INTO docs VALUES (361, 'Sheaf', 'Sheaf , v. t. To gather and bind into a sheaf; to make into sheaves; as, to sheaf wheat.');
INSERT INTO docs VALUES (362, 'Sherbet', 'Sherbet , n. [Ar. sherbet, shorbet, sharbat, properly, one drink or sip, a draught, beverage, from shariba to drink. Cf. Sorbet, Sirup, Shrub a drink.] 1. A refreshing drink, common in the East, made of the juice of some fruit, diluted, sweetened, and flavored in various ways; as, orange sherbet; lemon sherbet; raspberry sherbet, etc.
2. A flavored water ice.
3. A preparation of bicarbonate of soda, tartaric acid, sugar, etc., variously flavored, for making an effervescing drink; -- called also sherbet powder.');
INSERT INTO docs VALUES (363, 'Shortstop', 'Shortstop , n. (Baseball) The player stationed in the field bewtween the second and third bases.');
INSERT INTO docs VALUES (364, 'Silence', 'Silence , n. [F., fr. L. silentium. See Silent.]
1. The state of being silent; entire absence of sound or noise; absolute stillness.
I saw and heared; for such a numerous host Fled not in silence through the frighted deep. --Milton.
2. Forbearance from, or absence of, speech; taciturnity; muteness.
3. Secrecy; as, these things were transacted in silence.
The administration itself keeps a profound silence. --D. Webster.
4. The cessation of rage, agitation, or tumilt; calmness; quiest; as, the elements were reduced to silence.
5. Absence of mention; oblivion.
And what most merits fame, in silence hid. --Milton.');
INSERT INTO docs VALUES (365, 'Simoniacal', 'Simoniacal , a. Of or pertaining to simony; guilty of simony; consisting of simony. -- Simoniacally, adv.
The flagitious profligacy of their lives, and the simoniacal arts by which they grasped at the popedom. --J. S. Harford.');
INSERT INTO docs VALUES (366, 'Sit', 'Sit , v. i. [imp. Sat(Sate, archaic); p. p. Sat (Sitten, obs.); p. pr. & vb. n. Sitting.] [OE. sitten, AS. sittan; akin to OS. sittian, OFries. sitta, D. zitten, G. sitzen, OHG. sizzen, Icel. sitja, SW. sitta, Dan. sidde, Goth. sitan, Russ. sidiete, L. sedere, Gr. ???, Skr. sad. 154. Cf. Assess,Assize, Cathedral, Chair, Dissident, Excise, Insidious, Possess, Reside, Sanhedrim, Seance, Seat, n., Sedate, 4th Sell, Siege, Session, Set, v. t., Sizar, Size, Subsidy.] 1. To rest upon the haunches, or the lower extremity of the trunk of the body; -- said of human beings, and sometimes of other animals; as, to sit on a sofa, on a chair, or on the ground.
And he came and took the book put of the right hand of him that sate upon the seat. --Bible (1551) (Rev. v. 7.)
I pray you, jest, sir, as you sit at dinner. --Shak.
2. To perch; to rest with the feet drawn up, as birds do on a branch, pole, etc.
3. To remain in a state of repose; to rest; to abide; to rest in any position or condition.
And Moses said to . . . the children of Reuben, Shall your brothren go to war, and shall ye sit here? --Num. xxxii. 6.
Like a demigod here sit I in the sky. --Shak.
4. To lie, rest, or bear; to press or weigh; -- with on; as, a weight or burden sits lightly upon him.
The calamity sits heavy on us. --Jer. Taylor.
5. To be adjusted; to fit; as, a coat sits well or ill.
This new and gorgeous garment, majesty, Sits not so easy on me as you think. --Shak.
6. To suit one well or ill, as an act; to become; to befit; -- used impersonally. [Obs.] --Chaucer.
7. To cover and warm eggs for hatching, as a fowl; to brood; to incubate.
As the partridge sitteth on eggs, and hatcheth them not. --Jer. xvii. 11.
8. To have position, as at the point blown from; to hold a relative position; to have direction.
Like a good miller that knows how to grind, which way soever the wind sits. --Selden.
Sits the wind in that quarter? --Sir W. Scott.
9. To occupy a place or seat as a member of an official body; as, to sit in Congress.
10. To hold a session; to be in session for official business; -- said of legislative assemblies, courts, etc.; as, the court sits in January; the aldermen sit to-night.
11. To take a position for the purpose of having some artistic representation of one''s self made, as a picture or a bust; as, to sit to a painter.
To sit at, to rest under; to be subject to. [Obs.] "A farmer can not husband his ground so well if he sit at a great rent". --Bacon.
To sit at meat or To sit at table, to be at table for eating.
To sit down. (a) To place one''s self on a chair or other seat; as, to sit down when tired. (b) To begin a siege; as, the enemy sat down before the town. (c) To settle; to fix a permanent abode. --Spenser. (d) To rest; to cease as satisfied. "Here we can not sit down, but still proceed in our search." --Rogers.
To sit for a fellowship, to offer one''s self for examination with a view to obtaining a fellowship. [Eng. Univ.]
To sit out. (a) To be without engagement or employment. [Obs.] --Bp. Sanderson. (b) To outstay. (c) To elect not to participate in, as a dance or a hand of cards.
To sit under, to be under the instruction or ministrations of; as, to sit under a preacher; to sit under good preaching.
To sit up, to rise from, or refrain from, a recumbent posture or from sleep; to sit with the body upright; as, to sit up late at night; also, to watch; as, to sit up with a sick person. "He that was dead sat up, and began to speak." --Luke vii. 15.');
INSERT INTO docs VALUES (367, 'Sleek', 'Sleek (slek), a. [Compar. Sleeker (sleker); superl. Sleekest.] [OE. slik; akin to Icel. slikr, and OE. sliken to glide, slide, G. schleichen, OHG. slihhan, D. slik, slijk, mud, slime, and E. slink. Cf. Slick, Slink.] 1. Having an even, smooth surface; smooth; hence, glossy; as, sleek hair. --Chaucer.
So sleek her skin, so faultless was her make. --Dryden.
2. Not rough or harsh.
Those rugged names to our like mouths grow sleek. --Milton.');
INSERT INTO docs VALUES (368, 'Slumber', 'Slumber , v. i. [imp. & p. p. Slumbered; p. pr. & vb. n. Slumbering.] [OE. slombren, slumberen, slumeren, AS. slumerian, fr. sluma slumber; akin to D. sluimeren to slumber, MHG. slummern, slumen, G. schlummern, Dan. slumre, Sw. slumra, Goth. slawan to be silent.] 1. To sleep; especially, to sleep lightly; to doze. --Piers Plowman.
He that keepeth Israel shall neither slumber nor sleep. --Ps. cxxi. 4.
2. To be in a state of negligence, sloth, supineness, or inactivity. "Why slumbers Pope?" --Young.');
INSERT INTO docs VALUES (369, 'Smith', 'Smith , v. t. [AS. smithian. See Smith, n.] To beat into shape; to forge. [Obs.] --Chaucer.
What smith that any [weapon] smitheth. --Piers Plowman.');
INSERT INTO docs VALUES (370, 'Sound', 'Sound , a. [Compar. Sounder; superl. Soundest.] [OE. sound, AS. sund; akin to D. gezond, G. gesund, OHG. gisunt, Dan. & Sw. sund, and perhaps to L. sanus. Cf. Sane.] 1. Whole; unbroken; unharmed; free from flaw, defect, or decay; perfect of the kind; as, sound timber; sound fruit; a sound tooth; a sound ship.
2. Healthy; not diseased; not being in a morbid state; -- said of body or mind; as, a sound body; a sound constitution; a sound understanding.
3. Firm; strong; safe.
The brasswork here, how rich it is in beams, And how, besides, it makes the whole house sound. --Chapman.
4. Free from error; correct; right; honest; true; faithful; orthodox; -- said of persons; as, a sound lawyer; a sound thinker.
Do not I know you a favorer Of this new seat? Ye are nor sound. --Shak.
5. Founded in truth or right; supported by justice; not to be overthrown on refuted; not fallacious; as, sound argument or reasoning; a sound objection; sound doctrine; sound principles.
Hold fast the form of sound words, which thou hast heard of me. --2 Tim. i. 13.
6. heavy; laid on with force; as, a sound beating.
7. Undisturbed; deep; profound; as, sound sleep.
8. Founded in law; legal; valid; not defective; as, a sound title to land.
Note: Sound is sometimes used in the formation of self-explaining compounds; as, sound-headed, sound-hearted, sound-timbered, etc.
Sound currency (Com.), a currency whose actual value is the same as its nominal value; a currency which does not deteriorate or depreciate or fluctuate in comparision with the standard of values.');
INSERT INTO docs VALUES (371, 'Spermophyta', 'Spermophyta , n. pl. [Nl., from Gr. sperma a seed + fyton a plant.] Plants which produce seed; phaenogamia. These plants constitute the highest grand division of the vegetable kingdom.');
INSERT INTO docs VALUES (372, 'Spilikin', 'Spilikin (spilikin), n. [OD. spelleken a small pin. See Spill a splinter.] One of a number of small pieces or pegs of wood, ivory, bone, or other material, for playing a game, or for counting the score in a game, as in cribbage. In the plural (spilikins), a game played with such pieces; pushpin. [Written also spillikin, spilliken.]');
INSERT INTO docs VALUES (373, 'Spissated', 'Spissated , a. Rendered dense or compact, as by evaporation; inspissated; thickened. R
The spissated juice of the poppy. --Bp. Warburton.');
INSERT INTO docs VALUES (374, 'Spoke', 'Spoke , v. t. [imp. & p. p. Spoked (spokt); p. pr. & vb. n. Spoking.] To furnish with spokes, as a wheel.');
INSERT INTO docs VALUES (375, 'Sprag', 'Sprag , v. t. [imp. & p. p. Spragged (spragd); p. pr. & vb. n. Spragging (-ging).] 1. To check the motion of, as a carriage on a steep grade, by putting a sprag between the spokes of the wheel. --R. S. Poole.
2. To prop or sustain with a sprag.');
INSERT INTO docs VALUES (376, 'Spurt', 'Spurt , n. 1. A sudden or violent ejection or gushing of a liquid, as of water from a tube, orifice, or other confined place, or of blood from a wound; a jet; a spirt.
2. A shoot; a bud. [Obs.] --Holland.
3. Fig.: A sudden outbreak; as, a spurt of jealousy.
Spurt grass (Bot.), a rush fit for basket work. --Dr. Prior.');
INSERT INTO docs VALUES (377, 'Squilgee', 'Squilgee (skwilje), n. Formerly, a small swab for drying a vessel''s deck; now, a kind of scraper having a blade or edge of rubber or of leather, -- used for removing superfluous water or other liquids, as from a vessel''s deck after washing, from window panes, photographer''s plates, etc. [Written also squillgee, squillagee, squeegee.]');
INSERT INTO docs VALUES (378, 'Staphyline', 'Staphyline (stafilin), a. [Gr. stafylinos botryoidal, from stafylh` a bunch of grapes.] (Anat.) Of or pertaining to the uvula or the palate.');
INSERT INTO docs VALUES (379, 'Statist', 'Statist (-tist), n. [From State.] 1. A statesman; a politician; one skilled in government. [Obs.]
Statists indeed, And lovers of their country. --Milton.
2. A statistician. --Fawcett. Statistic');
INSERT INTO docs VALUES (380, 'Steer', 'Steer (ster), n. [OE. steer, AS. steor; akin to D. & G. stier a bull, OHG. stior, Icel. stjorr, thjorr, Sw. tjur, Dan. tyr, Goth. stiur, Russ. tur'', Pol. tur, Ir. & Gael. tarbh, W. tarw, L. taurus, Gr. tayros, Skr. sthura strong, stout, AS. stor large, Icel. storr, OHG. sturi, stiuri. 168. Cf. Stirk, Taurine, a.] A young male of the ox kind; especially, a common ox; a castrated taurine male from two to four years old. See the Note under Ox.');
INSERT INTO docs VALUES (381, 'Stereo-', 'Stereo- [Gr. stereos solid. See Stare to gaze.] A combining form meaning solid, hard, firm, as in stereo-chemistry, stereography.');
INSERT INTO docs VALUES (382, 'Stick-seed', 'Stick-seed , n. (Bot.) A plant (Echinospermum Lappula) of the Borage family, with small blue flowers and prickly nutlets.');
INSERT INTO docs VALUES (383, 'Stipulate', 'Stipulate , v. i. [imp. & p. p. Stipulated; p. pr. & vb. n. Stipulating.] [L. stipulatus, p. p. of stipulari to stipulate, fr. OL. stipulus firm, fast; probably akin to L. stipes a post. Cf. Stiff.] To make an agreement or covenant with any person or company to do or forbear anything; to bargain; to contract; to settle terms; as, certain princes stipulated to assist each other in resisting the armies of France.');
INSERT INTO docs VALUES (384, 'Straight', 'Straight , a. A variant of Strait, a. [Obs. or R.]
Egypt is a long country, but it is straight, that is to say, narrow. --Sir J. Mandeville.');
INSERT INTO docs VALUES (385, 'Streamful', 'Streamful , a. Abounding in streams, or in water. "The streamful tide." --Drayton.');
INSERT INTO docs VALUES (386, 'Study', 'Study , n.; pl. Studies. [OE. studie, L. studium, akin to studere to study; possibly akin to Gr. ? haste, zeal, ? to hasten; cf. OF. estudie, estude, F. etude. Cf. Etude, Student, Studio, Study, v. i.] 1. A setting of the mind or thoughts upon a subject; hence, application of mind to books, arts, or science, or to any subject, for the purpose of acquiring knowledge.
Hammond . . . spent thirteen hours of the day in study. --Bp. Fell.
Study gives strength to the mind; conversation, grace. --Sir W. Temple.
2. Mental occupation; absorbed or thoughtful attention; meditation; contemplation.
Just men they seemed, and all their study bent To worship God aright, and know his works. --Milton.
3. Any particular branch of learning that is studied; any object of attentive consideration.
The Holy Scriptures, especially the New Testament, are her daily study. --Law.
The proper study of mankind is man. --Pope.
4. A building or apartment devoted to study or to literary work. "His cheery little study." --Hawthorne.
5. (Fine Arts) A representation or rendering of any object or scene intended, not for exhibition as an original work of art, but for the information, instruction, or assistance of the maker; as, a study of heads or of hands for a figure picture.
6. (Mus.) A piece for special practice. See Etude.');
INSERT INTO docs VALUES (387, 'Styx', 'Styx , n. [L., fr. Gr. ?.] (Class. Myth.) The principal river of the lower world, which had to be crossed in passing to the regions of the dead.');
INSERT INTO docs VALUES (388, 'Submit', 'Submit , v. t. [imp. & p. p. Submitted; p. pr. & vb. n. Submitting.] [L. submittere; sub under + mittere to send: cf. F. soumettre. See Missile.] 1. To let down; to lower. [Obs.]
Sometimes the hill submits itself a while. --Dryden.
2. To put or place under.
The bristled throat Of the submitted sacrifice with ruthless steel he cut. --Chapman.
3. To yield, resign, or surrender to power, will, or authority; -- often with the reflexive pronoun.
Ye ben submitted through your free assent. --Chaucer.
The angel of the Lord said unto her, Return to thy mistress, and submit thyself under her hands. --Gen. xvi. 9.
Wives, submit yourselves unto your own husbands. --Eph. v. 22.
4. To leave or commit to the discretion or judgment of another or others; to refer; as, to submit a controversy to arbitrators; to submit a question to the court; -- often followed by a dependent proposition as the object.
Whether the condition of the clergy be able to bear a heavy burden, is submitted to the house. --Swift.
We submit that a wooden spoon of our day would not be justified in calling Galileo and Napier blockheads because they never heard of the differential calculus. --Macaulay.');
INSERT INTO docs VALUES (389, 'Sugar', 'Sugar , n. [OE. sugre, F. sucre (cf. It. zucchero, Sp. azucar), fr. Ar. sukkar, assukkar, fr. Skr. carkara sugar, gravel; cf. Per. shakar. Cf. Saccharine, Sucrose.] 1. A sweet white (or brownish yellow) crystalline substance, of a sandy or granular consistency, obtained by crystallizing the evaporated juice of certain plants, as the sugar cane, sorghum, beet root, sugar maple, etc. It is used for seasoning and preserving many kinds of food and drink. Ordinary sugar is essentially sucrose. See the Note below.
Note: The term sugar includes several commercial grades, as the white or refined, granulated, loaf or lump, and the raw brown or muscovado. In a more general sense, it includes several distinct chemical compounds, as the glucoses, or grape sugars (including glucose proper, dextrose, and levulose), and the sucroses, or true sugars (as cane sugar). All sugars are carbohydrates. See Carbohydrate. The glucoses, or grape sugars, are ketone alcohols of the formula C6H12O6, and they turn the plane of polarization to the right or the left. They are produced from the amyloses and sucroses, as by the action of heat and acids of ferments, and are themselves decomposed by fermentation into alcohol and carbon dioxide. The only sugar (called acrose) as yet produced artificially belongs to this class. The sucroses, or cane sugars, are doubled glucose anhydrides of the formula C12H22O11. They are usually not fermentable as such (cf. Sucrose), and they act on polarized light.
2. By extension, anything resembling sugar in taste or appearance; as, sugar of lead (lead acetate), a poisonous white crystalline substance having a sweet taste.
3. Compliment or flattery used to disguise or render acceptable something obnoxious; honeyed or soothing words. [Colloq.]
Acorn sugar. See Quercite.
Cane sugar, sugar made from the sugar cane; sucrose, or an isomeric sugar. See Sucrose.
Diabetes sugar, or Diabetic sugar (Med. Chem.), a variety of sugar (grape sugar or dextrose) excreted in the urine in diabetes mellitus; -- the presence of such a sugar in the urine is used to diagnose the illness.
Fruit sugar. See under Fruit, and Fructose.
Grape sugar, a sirupy or white crystalline sugar (dextrose or glucose) found as a characteristic ingredient of ripe grapes, and also produced from many other sources. See Dextrose, and Glucose.
Invert sugar. See under Invert.
Malt sugar, a variety of sugar isomeric with sucrose, found in malt. See Maltose.
Manna sugar, a substance found in manna, resembling, but distinct from, the sugars. See Mannite.
Milk sugar, a variety of sugar characteristic of fresh milk, and isomeric with sucrose. See Lactose.
Muscle sugar, a sweet white crystalline substance isomeric with, and formerly regarded to, the glucoses. It is found in the tissue of muscle, the heart, liver, etc. Called also heart sugar. See Inosite.
Pine sugar. See Pinite.
Starch sugar (Com. Chem.), a variety of dextrose made by the action of heat and acids on starch from corn, potatoes, etc.; -- called also potato sugar, corn sugar, and, inaccurately, invert sugar. See Dextrose, and Glucose.
Sugar barek, one who refines sugar.
Sugar beet (Bot.), a variety of beet (Beta vulgaris) with very large white roots, extensively grown, esp. in Europe, for the sugar obtained from them.
Sugar berry (Bot.), the hackberry.
Sugar bird (Zool.), any one of several species of small South American singing birds of the genera Coereba, Dacnis, and allied genera belonging to the family Coerebidae. They are allied to the honey eaters.
Sugar bush. See Sugar orchard.
Sugar camp, a place in or near a sugar orchard, where maple sugar is made.
Sugar candian, sugar candy. [Obs.]
Sugar candy, sugar clarified and concreted or crystallized; candy made from sugar.
Sugar cane (Bot.), a tall perennial grass (Saccharum officinarium), with thick short-jointed stems. It has been cultivated for ages as the principal source of sugar.
Sugar loaf. (a) A loaf or mass of refined sugar, usually in the form of a truncated cone. (b) A hat shaped like a sugar loaf.
Why, do not or know you, grannam, and that sugar loaf? --J. Webster.
Sugar maple (Bot.), the rock maple (Acer saccharinum). See Maple.
Sugar mill, a machine for pressing out the juice of the sugar cane, usually consisting of three or more rollers, between which the cane is passed.
Sugar mite. (Zool.) (a) A small mite (Tyroglyphus sacchari), often found in great numbers in unrefined sugar. (b) The lepisma.
Sugar of lead. See Sugar, 2, above.
Sugar of milk. See under Milk.
Sugar orchard, a collection of maple trees selected and preserved for purpose of obtaining sugar from them; -- called also, sometimes, sugar bush. [U.S.] --Bartlett.
Sugar pine (Bot.), an immense coniferous tree (Pinus Lambertiana) of California and Oregon, furnishing a soft and easily worked timber. The resinous exudation from the stumps, etc., has a sweetish taste, and has been used as a substitute for sugar.
Sugar squirrel (Zool.), an Australian flying phalanger (Belideus sciureus), having a long bushy tail and a large parachute. It resembles a flying squirrel. See Illust. under Phlanger.
Sugar tongs, small tongs, as of silver, used at table for taking lumps of sugar from a sugar bowl.
Sugar tree. (Bot.) See Sugar maple, above.');
INSERT INTO docs VALUES (390, 'Supercharge', 'Supercharge , v. t. [imp. & p. p. Supercharged; p. pr. & vb. n. Supercharging.] [Pref. super- + charge. Cf. Surcharge.] (Her.) To charge (a bearing) upon another bearing; as, to supercharge a rose upon a fess.');
INSERT INTO docs VALUES (391, 'Supersede', 'Supersede , v. t. [imp. & p. p. Superseded; p. pr. & vb. n. Superseding.] [L. supersedere, supersessum, to sit above, be superior to, forbear, omit; super above + sedere to sit: cf. F. superseder. See Sit, and cf. Surcease.] 1. To come, or be placed, in the room of; to replace.
2. To displace, or set aside, and put another in place of; as, to supersede an officer.
3. To make void, inefficacious, or useless, by superior power, or by coming in the place of; to set aside; to render unnecessary; to suspend; to stay.
Nothing is supposed that can supersede the known laws of natural motion. --Bentley.
4. (Old Law) To omit; to forbear.');
INSERT INTO docs VALUES (392, 'Supra-axillary', 'Supra-axillary , a. (Bot.) Growing above the axil; inserted above the axil, as a peduncle. See Suprafoliaceous.');
INSERT INTO docs VALUES (393, 'Surmount', 'Surmount , v. t. [imp. & p. p. Surmounted; p. pr. & vb. n. Surmounting.] [OE. sourmounten, OF. surmonter, sormonter, F. surmonter; sur over + monter to mount. See Sur-, and Mount, v. i.] 1. To rise above; to be higher than; to overtop.
The mountains of Olympus, Athos, and Atlas, overreach and surmount all winds and clouds. --Sir W. Raleigh.
2. To conquer; to overcome; as, to surmount difficulties or obstacles. --Macaulay.
3. To surpass; to exceed. --Spenser.
What surmounts the reach Of human sense I shall delineate. --Milton.
Syn: To conquer; overcome; vanquish; subdue; surpass; exceed.');
INSERT INTO docs VALUES (394, 'Sustention', 'Sustention , n. Sustentation. [R. or Colloq.]
In fine images, in sustention, in irony, they surpass anything that Burke ever wrote. --J. Morley. Suster');
INSERT INTO docs VALUES (395, 'Swingeing', 'Swingeing , a. Huge; very large. [Colloq.] --Arbuthnot. --Byron. -- Swingeingly, adv. --Dryden.');
INSERT INTO docs VALUES (396, 'Sylva', 'Sylva , n.; pl. Sylvae. [L. sylva, better silva, a wood. See Silva.] (Bot.) Same as Silva.');
INSERT INTO docs VALUES (397, 'Tag', 'Tag , v. t. [imp. & p. p. Tagged; p. pr. & vb. n. Tagging.] 1. To fit with, or as with, a tag or tags.
He learned to make long-tagged thread laces. --Macaulay.
His courteous host . . . Tags every sentence with some fawning word. --Dryden.
2. To join; to fasten; to attach. --Bolingbroke.
3. To follow closely after; esp., to follow and touch in the game of tag. See Tag, a play.');
INSERT INTO docs VALUES (398, 'Talon', 'Talon , n. [F., heel, spur, LL. talo, fr. L. talus the ankle, heel.] 1. The claw of a predaceous bird or animal, especially the claw of a bird of prey. --Bacon.
2. (Zool.) One of certain small prominences on the hind part of the face of an elephant''s tooth.
3. (Arch.) A kind of molding, concave at the bottom and convex at the top; -- usually called an ogee.
Note: When the concave part is at the top, it is called an inverted talon.
4. The shoulder of the bolt of a lock on which the key acts to shoot the bolt. --Knight. Talook');
INSERT INTO docs VALUES (399, 'Tantivy', 'Tantivy , adv. [Said to be from the note of a hunting horn.] Swiftly; speedily; rapidly; -- a fox-hunting term; as, to ride tantivy.');
INSERT INTO docs VALUES (400, 'Tarsotomy', 'Tarsotomy , n. [Tarsus + Gr. ? to cut.] (Surg.) The operation of cutting or removing the tarsal cartilages.');
COMMIT;
